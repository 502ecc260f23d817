// The lesson engine's own messages for the status line; their texts, in English and Japanese,
// stand in the catalogue (app/catalogue.h) beside the form's.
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
  CollisionBall,
  CoursePassed,
  CourseNotPassed
};

const char* LessonText(TLessonMsg msg, bool english);
// What the status line says when the scooter meets an actor of this kind.
TLessonMsg CollisionWith(TActorKind kind);
