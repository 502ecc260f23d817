/*
 * Gives an actor kind its name and finds a lesson's actor by id.
 */
#include "lesson/lesson.h"

const char* ActorKindName(TActorKind kind) {
  switch (kind) {
    case TActorKind::Car:
      return "car";
    case TActorKind::Child:
      return "child";
    case TActorKind::Ball:
      return "ball";
  }
  return "";
}

const TLessonActor* TLesson::Actor(const std::string& actorId) const {
  // The first match wins, and the pointer leads into the lesson's own vector.
  for (const TLessonActor& a : actors)
    if (a.id == actorId) return &a;
  return nullptr;
}
