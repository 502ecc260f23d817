#include "sim/speed.h"

#include "app/form.h"

// The throttle picks a target speed; each tick the speed climbs towards it by the level's step, or
// falls by the brake's loss while it is above it.
void TForm1::UpdateSpeed() {
  gdAcceleration = NextSpeed(gdAcceleration, giAcceleration, giBrake, road);
}
