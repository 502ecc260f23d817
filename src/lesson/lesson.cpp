/*
 * Names actor kinds and finds a lesson's actors by id, Actor turning ActorIndex's past-the-end
 * index into nullptr.
 */
#include "lesson/lesson.h"

#include <algorithm>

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
  const size_t i = ActorIndex(actorId);
  return i < actors.size() ? &actors[i] : nullptr;
}

size_t TLesson::ActorIndex(const std::string& actorId) const {
  const auto it = std::find_if(actors.begin(), actors.end(),
                               [&](const TLessonActor& a) { return a.id == actorId; });
  // With no match `it` is end(), so this gives actors.size(), 0 for an empty list.
  return static_cast<size_t>(it - actors.begin());
}
