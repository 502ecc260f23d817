// How the engine's pitch follows the speed inside each sound's band of speeds: a few percent from
// the bottom of the band to its top, so that the rider hears the scooter pick up speed between the
// switches from one recording to the next.
#pragma once

// Playback rate of the low-speed sound (speeds above 0 up to 0.45 units a tick) and of the
// higher-speed sound (0.46 up to the top speed, 1.8) at `speed`; 1 at the bottom of each band.
double Running1Rate(double speed);
double Running2Rate(double speed);
