// Once a tick, after the world has moved, the scooter's footprint is compared with those of the
// buildings, the trees and the kei car. The first one it meets is reported; nothing is pushed
// back, and in the Test Drive the report repeats for as long as the footprints meet.
#include <array>
#include <utility>

#include "app/form.h"
#include "collision/collision.h"
#include "app/phases/colliders.h"
#include "sim/mission.h"

TFootprint FootprintOf(const TObject3D& o) {
  return {o.Position.X, o.Position.Z, o.Width / 2.0, o.Depth / 2.0};
}

std::optional<TMsg> FirstCollision(const TForm1& f) {
  const std::array<std::pair<const TModel3D*, TMsg>, 13> colliders{{
      {&f.building2, TMsg::CollisionBuilding2},
      {&f.building3, TMsg::CollisionBuilding3},
      {&f.building4, TMsg::CollisionBuilding4},
      {&f.building5, TMsg::CollisionBuilding5},
      {&f.building6, TMsg::CollisionBuilding6},
      {&f.building7, TMsg::CollisionBuilding7},
      {&f.building8, TMsg::CollisionBuilding8},
      {&f.building9, TMsg::CollisionBuilding9},
      {&f.conifer1, TMsg::CollisionConifer1},
      {&f.conifer2, TMsg::CollisionConifer2},
      {&f.broadleaf1, TMsg::CollisionBroadleaf1},
      {&f.broadleaf2, TMsg::CollisionBroadleaf2},
      {&f.keiCar, TMsg::CollisionKeiCar},
  }};
  for (const auto& [object, message] : colliders)
    if (FootprintsMeet(FootprintOf(f.scooterBody), FootprintOf(*object))) return message;
  return std::nullopt;
}

void TForm1::ShowCollision(const std::string& message) {
  statusLine.Text = message;
  // The crash picture stays up for good once shown.
  crashPicture.Visible = true;
  if (gbSound) {
    // Play leaves a running player alone, so the rewind is what restarts the crash from its
    // beginning, also when it is still sounding or has played out.
    crashPlayer.Play();
    crashPlayer.SetCurrentTime(0);
  }
}

void TForm1::TestCollisions() {
  const std::optional<TMsg> message = FirstCollision(*this);
  if (!message) return;
  ShowCollision(Msg(*message));
  // The Real Drive ends here; the rest of this tick still runs.
  if (RealDriveRules(MissionMode)) Stop_Drive();
}
