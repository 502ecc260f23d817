// The scooter never travels: every tick the world is shifted the other way by the scooter's
// displacement, and the kei car adds its own drive along the main street.
#include <cmath>

#include "app/form.h"

void TForm1::MoveWorld() {
  // The heading is read once: it cannot change while the world moves. Every angle in the program
  // is converted with its own pi of 3.14, so a ride square to the street still drifts a little
  // along it, and the sky and instruments, converted alike, agree with the world.
  const double heading = scooterBody.RotationAngle.Y();
  const double a = heading * (1.0 / 180) * gdPi;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double v = gdAcceleration;

  const auto objects = WorldObjects();
  for (int i = 0; i < wiCount; ++i) {
    TPoint3D& p = objects[i]->Position;
    if (i == wiKeiCar) {
      // The car's own drive runs along +Z of the street whatever way the scooter faces; its brake
      // is the one the previous tick's kei car update left.
      p.X = static_cast<float>(p.X - s * v);
      p.Z = static_cast<float>((p.Z + 0.45 - dkei_brake) - c * v);
    } else {
      p.Z = static_cast<float>(p.Z - c * v);
      p.X = static_cast<float>(p.X - s * v);
    }
  }
}

void TForm1::SavePositions() {
  const auto objects = WorldObjects();
  gaSavedPos.ScooterZ = scooterBody.Position.Z;
  for (int i = 0; i < wiCount; ++i) {
    gaSavedPos.Z[i] = objects[i]->Position.Z;
    // The cross street runs along X and is never placed by its X, so its X is not kept.
    gaSavedPos.X[i] = i == wiCrossStreet ? 0.0 : static_cast<double>(objects[i]->Position.X);
  }
}
