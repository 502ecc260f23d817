// The lesson's actors as models the view shows the way it shows the town's: four slots that the
// window's sync pass writes into the scene (LessonActor1 to LessonActor4 in Scene3D.qml), glides
// between ticks and cuts when an actor is put somewhere new. They mirror the lesson engine's
// actors and belong to the window, not to the form, so no state dump or ride file sees them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "lesson/lesson.h"
#include "platform/components.h"

class TLessonEngine;

class TLessonScene {
 public:
  // As many as a lesson may hold: the reader refuses more.
  static constexpr size_t kSlots = kMostLessonActors;
  TLessonScene();
  TLessonScene(const TLessonScene&) = delete;
  TLessonScene& operator=(const TLessonScene&) = delete;

  // The slots, for the view to find their items by name.
  std::vector<TModel3D*> Models();
  // Puts each slot where the engine's actor of the same place stands (hidden when the lesson has
  // none there, or none is chosen, or its actors are not placed yet). nullptr hides every slot.
  void Follow(const TLessonEngine* engine);
  // What each slot shows: "car", "child", "ball", or "" for nothing.
  const std::string& KindOf(size_t slot) const { return kinds_[slot]; }
  // Whether the slot's car shows its brake lamps lit.
  bool BrakeLampsOf(size_t slot) const { return brakeLamps_[slot]; }

 private:
  std::array<TModel3D, kSlots> models_;
  std::array<std::string, kSlots> kinds_;
  std::array<bool, kSlots> brakeLamps_{};

  // The placements of the actor each slot showed last: another count means it was put anew.
  std::array<int, kSlots> seen_{};
};
