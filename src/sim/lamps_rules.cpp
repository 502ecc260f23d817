/*
 * Decides one tick's blink and engine sound from the arguments alone, so the returned blink count
 * must be passed back in.
 */
#include "sim/lamps.h"

TBlinkStep BlinkStep(int count) {
  if (count < 4) return {count + 1, false};
  return {0, true};
}

TEngineSound ChosenEngineSound(double speed, bool ignition, bool soundOn) {
  const double v = speed;
  if (v == 0 && ignition && soundOn) return TEngineSound::Idling;
  if (v > 0 && v <= 0.45 && soundOn) return TEngineSound::Running1;
  if (v >= 0.46 && soundOn) return TEngineSound::Running2;
  // A standstill with the ignition off also ends here.
  return TEngineSound::Unchanged;
}
