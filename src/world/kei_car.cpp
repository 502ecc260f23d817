// The kei car drives along the main street on its own, brakes to a stop for a scooter just ahead
// of it in its lane, and is put back near the scooter when it falls too far behind or ahead.
// Its brake takes effect in the next tick's world move.
#include <cmath>

#include "app/form.h"

namespace {

// The scooter is in the car's lane when either of its side edges lies within the car's width,
// edges touching included.
bool SameLane(const TModel3D& scooter, const TModel3D& car) {
  const double carHalf = car.Width * 0.5;
  const double scooterHalf = scooter.Width * 0.5;
  const double carLeft = car.Position.X - carHalf;
  const double carRight = car.Position.X + carHalf;
  const double scooterLeft = scooter.Position.X - scooterHalf;
  const double scooterRight = scooter.Position.X + scooterHalf;
  return (carLeft <= scooterLeft && scooterLeft <= carRight) ||
         (carLeft <= scooterRight && scooterRight <= carRight);
}

}  // namespace

void TForm1::UpdateKeiCar() {
  // How far the scooter is ahead of the car along the street; negative while the car leads.
  const double gap = static_cast<double>(scooterBody.Position.Z) - keiCar.Position.Z;
  const bool sameLane = SameLane(scooterBody, keiCar);

  // At most one of these acts. The car sheds 0.05 a tick while the scooter is close ahead, then
  // snaps to a full stop; a stopped car drives off as soon as the scooter is 10 ahead, a partly
  // braked one only at 11.
  if (gap > 175) {
    // Left far behind: it reappears ahead of the scooter.
    keiCar.Position.Z = 170;
  } else if (0 < gap && gap < 10 && dkei_brake <= 0.41) {
    if (sameLane) dkei_brake = dkei_brake + 0.05;
  } else if (dkei_brake >= 0.44 && 0 < gap && gap < 10) {
    if (sameLane) dkei_brake = 0.45;
  } else if (std::abs(dkei_brake - 0.45) <= 0.0001 && gap > 10) {
    dkei_brake = 0;
  } else if (gap >= 11) {
    dkei_brake = 0;
  }

  // Always, on the position this tick leaves: a car far ahead comes back from behind, and a car
  // clearly ahead of the scooter has nothing to brake for.
  const double lead = static_cast<double>(keiCar.Position.Z) - scooterBody.Position.Z;
  if (lead > 175)
    keiCar.Position.Z = -175;
  else if (lead >= 4)
    dkei_brake = 0;
}
