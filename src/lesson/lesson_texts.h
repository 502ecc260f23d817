// The lesson engine's own texts for the status line, in English and Japanese, beside the form's
// catalogue (app/catalogue.h) rather than in it: the form's texts stay as they are.
#pragma once

#include "lesson/lesson.h"

enum class TLessonMsg {
  Passed,
  NotPassed,
  LeftTheStreet,
  StoodStill,
  RideOn,
  CollisionCar,
  CollisionChild,
  CollisionBall
};

const char* LessonText(TLessonMsg msg, bool english);
// What the status line says when the scooter meets an actor of this kind.
TLessonMsg CollisionWith(TActorKind kind);
