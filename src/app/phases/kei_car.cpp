// The kei car's phase of the tick; its rules are in kei_car.h.
#include "world/kei_car.h"

#include "app/form.h"

void TForm1::UpdateKeiCar() {
  // Positive when the scooter is ahead: scooter at Z 50 and car at 40 give 10.
  const double gap = static_cast<double>(scooterBody.Position.Z) - keiCar.Position.Z;
  const bool sameLane =
      SameLane(scooterBody.Position.X, scooterBody.Width, keiCar.Position.X, keiCar.Width);
  const TKeiCarReaction reaction = ReactToScooter(gap, dkei_brake, sameLane);
  dkei_brake = reaction.brake;
  if (reaction.reappearAhead) {
    keiCar.Position.Z = kKeiCarAhead;
    ++keiCar.Placements;
  }

  // Measured afresh, with the sign turned round, because the car may just have been moved; the
  // brake passed on is the one ReactToScooter returned.
  const double lead = static_cast<double>(keiCar.Position.Z) - scooterBody.Position.Z;
  const TKeiCarPlacement placement = PlaceAgainstScooter(lead, dkei_brake);
  dkei_brake = placement.brake;
  if (placement.comeBackBehind) {
    keiCar.Position.Z = kKeiCarBehind;
    ++keiCar.Placements;
  }
}
