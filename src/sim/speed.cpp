#include "app/form.h"

// The throttle picks a target speed; each tick the speed climbs towards it by the level's step, or
// falls by the brake's loss while it is above it.
void TForm1::UpdateSpeed() {
  const double target = 0.1 * gdTargetSpeed[giAcceleration];
  const double step = 0.1 * gdAccelStep[giAcceleration];
  const double loss = 0.01 + gdBrakeDecel[giBrake];
  const double v = gdAcceleration;
  if (v + step <= target) {
    gdAcceleration = v + step;
  } else if (target > v) {
    gdAcceleration = target;  // the full step would overshoot
  } else if (target < v) {
    gdAcceleration = v - loss >= 0 ? v - loss : 0;
  }
}
