// The scooter never travels: every tick the world is shifted the other way by the scooter's
// displacement, and the kei car adds its own drive along the main street.
#pragma once

// How far the scooter moves in one tick along the scene's X and Z, for its heading in degrees and
// its speed in units a tick. The heading is converted with the program's own pi, passed in: a
// ride square to the street still drifts a little along it, and the sky and the instruments,
// converted alike, agree with the world.
struct TDisplacement {
  double dx, dz;
};
TDisplacement Displacement(double headingDegrees, double speed, double pi);

// The kei car's own drive along +Z of the street, units a tick, less its brake.
inline constexpr double kKeiCarDrive = 0.45;
