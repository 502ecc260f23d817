// The world move and the positions it leaves for the intersection placement.
#include "world/world_motion.h"

#include "app/form.h"

void TForm1::MoveWorld() {
  // The heading is read once: it cannot change while the world moves.
  const TDisplacement d = Displacement(scooterBody.RotationAngle.Y(), gdAcceleration, gdPi);
  const auto objects = WorldObjects();
  for (int i = 0; i < wiCount; ++i) {
    TPoint3D& p = objects[i]->Position;
    if (i == wiKeiCar) {
      // The car's own drive runs along +Z of the street whatever way the scooter faces; its brake
      // is the one the previous tick's kei car update left.
      p.X = static_cast<float>(p.X - d.dx);
      p.Z = static_cast<float>((p.Z + kKeiCarDrive - dkei_brake) - d.dz);
    } else {
      p.Z = static_cast<float>(p.Z - d.dz);
      p.X = static_cast<float>(p.X - d.dx);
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
