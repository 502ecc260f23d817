/*
 * Decides the car's brake and jumps for one tick: ReactToScooter comes first, and
 * PlaceAgainstScooter then takes the brake it leaves and the lead after any jump.
 */
#include "world/kei_car.h"

#include <cmath>

bool SameLane(double scooterX, double scooterWidth, double carX, double carWidth) {
  const double carHalf = carWidth * 0.5;
  const double scooterHalf = scooterWidth * 0.5;
  const double carLeft = carX - carHalf;
  const double carRight = carX + carHalf;
  const double scooterLeft = scooterX - scooterHalf;
  const double scooterRight = scooterX + scooterHalf;
  return (carLeft <= scooterLeft && scooterLeft <= carRight) ||
         (carLeft <= scooterRight && scooterRight <= carRight);
}

TKeiCarReaction ReactToScooter(double gap, double brake, bool sameLane) {
  if (gap > 175) return {brake, true};
  // From 0, nine ticks reach about 0.45; the next rule then replaces the rounded sum with 0.45
  // itself.
  if (0 < gap && gap < 10 && brake <= 0.41) return {sameLane ? brake + 0.05 : brake, false};
  if (brake >= 0.44 && 0 < gap && gap < 10) return {sameLane ? 0.45 : brake, false};
  if (std::abs(brake - 0.45) <= 0.0001 && gap > 10) return {0, false};
  if (gap >= 11) return {0, false};
  return {brake, false};
}

TKeiCarPlacement PlaceAgainstScooter(double lead, double brake) {
  // Tested before the release below, so a car that jumps keeps its brake.
  if (lead > 175) return {brake, true};
  if (lead >= 4) return {0, false};
  return {brake, false};
}
