#include "lesson/scoring.h"

#include "sim/speed.h"

double FullBrakingDistance(double speed, const TRoadGrip& grip) {
  double distance = 0;
  // The speed rule loses a share of 0.05 a tick under full braking, the grip's more than 0: it
  // ends.
  while (speed > 0) {
    speed = NextSpeed(speed, 0, kFullBrake, grip);
    distance += speed;
  }
  return distance;
}

std::optional<int> LastTickToBrake(double speed, int throttle, int brake, double clearance,
                                   int most, const TRoadGrip& grip) {
  // Each tick of riding on adds its way, and a faster scooter needs longer to stop: the distance
  // only grows with the tick, so the first tick that runs past ends the search.
  double ridden = 0;
  std::optional<int> last;
  for (int tick = 0; tick <= most; ++tick) {
    if (ridden + FullBrakingDistance(speed, grip) > clearance) break;
    last = tick;
    speed = NextSpeed(speed, throttle, brake, grip);
    ridden += speed;
  }
  return last;
}

int ReactionPoints(std::optional<std::int64_t> reactionMs, bool contact) {
  if (contact || !reactionMs) return 0;
  int points = kMostPoints;
  for (const std::int64_t end : kReactionBandsMs) {
    if (*reactionMs <= end) return points;
    --points;
  }
  return points;  // later than every band, and still no contact
}
