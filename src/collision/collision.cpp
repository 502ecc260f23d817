// Once a tick, after the world has moved, the scooter's footprint is compared with those of the
// buildings, the trees and the kei car. The first one it meets is reported; nothing is pushed
// back, and in the Test Drive the report repeats for as long as the footprints meet.
#include <array>
#include <utility>

#include "app/form.h"
#include "collision/colliders.h"
#include "collision/footprint.h"

std::optional<TMsg> FirstCollision(const TForm1& f) {
  const std::array<std::pair<const TModel3D*, TMsg>, 13> colliders{{
      {&f.Model3D2, TMsg::CollisionBuilding2},
      {&f.Model3D3, TMsg::CollisionBuilding3},
      {&f.Model3D4, TMsg::CollisionBuilding4},
      {&f.Model3D5, TMsg::CollisionBuilding5},
      {&f.Model3D6, TMsg::CollisionBuilding6},
      {&f.Model3D7, TMsg::CollisionBuilding7},
      {&f.Model3D8, TMsg::CollisionBuilding8},
      {&f.Model3D9, TMsg::CollisionBuilding9},
      {&f.Model3D_WS1, TMsg::CollisionConifer1},
      {&f.Model3D_WS2, TMsg::CollisionConifer2},
      {&f.Model3D_WK1, TMsg::CollisionBroadleaf1},
      {&f.Model3D_WK2, TMsg::CollisionBroadleaf2},
      {&f.Model3D_kei10, TMsg::CollisionKeiCar},
  }};
  for (const auto& [object, message] : colliders)
    if (FootprintsMeet(f.Model3D1, *object)) return message;
  return std::nullopt;
}

void TForm1::TestCollisions() {
  const std::optional<TMsg> message = FirstCollision(*this);
  if (!message) return;
  Label1.Text = Msg(*message);
  // The crash picture stays up for good once shown.
  Image13.Visible = true;
  if (gbSound) {
    // Play leaves a running player alone, so the rewind is what restarts the crash from its
    // beginning, also when it is still sounding or has played out.
    MediaPlayer5.Play();
    MediaPlayer5.SetCurrentTime(0);
  }
  // The Real Drive ends here; the rest of this tick still runs.
  if (MissionMode >= 1) Stop_Drive();
}
