// Lamps and sounds the tick keeps up: the turn signals' blink and the engine sound that fits the
// speed.
#pragma once

// The turn signals blink at 1 Hz: a phase lasts five ticks, four counted and the fifth flipping
// the lamp. One counter serves both sides.
struct TBlinkStep {
  int count;  // the counter after this tick
  bool flip;  // the lamp flips this tick
};
TBlinkStep BlinkStep(int count);

// Which engine recording plays: idling at a standstill with the engine on, running1 up to 0.45
// units a tick (15 km/h), running2 from 0.46. Between the two bounds, or with the sound off, no
// rule holds and whatever plays goes on, so a speed hovering at the bound does not make the two
// running sounds take turns.
enum class TEngineSound { Unchanged, Idling, Running1, Running2 };
TEngineSound ChosenEngineSound(double speed, bool ignition, bool soundOn);
