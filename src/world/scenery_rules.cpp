/*
 * Decides, from coordinates and the scooter's heading, when scenery left behind has to jump and
 * where streets and crossings go. The heading tests feed the wrap and ground checks; nothing here
 * moves an object or keeps state, so callers apply the results.
 */
#include "world/scenery.h"

#include <cmath>

// Headings are degrees in [0, 360): 360 itself matches no direction, and at exactly 90 or 270
// neither Z test holds, so nothing wraps along Z.
bool TowardPlusZ(double h) { return (0 <= h && h < 90) || (270 < h && h < 360); }
bool TowardMinusZ(double h) { return 90 < h && h < 270; }
bool TowardPlusX(double h) { return 0 < h && h < 180; }
bool TowardMinusX(double h) { return 180 < h && h < 360; }

namespace {
bool TowardPlus(TAxis axis, double h) { return axis == TAxis::Z ? TowardPlusZ(h) : TowardPlusX(h); }
bool TowardMinus(TAxis axis, double h) {
  return axis == TAxis::Z ? TowardMinusZ(h) : TowardMinusX(h);
}
}  // namespace

// Riding toward plus makes coordinates fall, so a piece below behindBelow is behind the rider.
// Heading the other way it lies ahead and stays put.
std::optional<double> WrapJump(double coordinate, TAxis axis, double heading,
                               const TWrapRule& rule) {
  if (coordinate < rule.behindBelow && TowardPlus(axis, heading)) return rule.forward;
  if (coordinate > rule.behindAbove && TowardMinus(axis, heading)) return rule.backward;
  return std::nullopt;
}

bool GroundRecentres(double coordinate, TAxis axis, double heading) {
  return (coordinate < -800 && TowardPlus(axis, heading)) ||
         (coordinate > 800 && TowardMinus(axis, heading));
}

bool IntersectionPlacedAtBuilding8(double building8Z, double scooterZ) {
  return std::fabs(building8Z - scooterZ) >= 40;
}

double CrossingAhead(double building8Z, double fromZ, double lead) {
  const double crossing = building8Z + kCrossingFromBuilding8;
  const double short_ = fromZ + lead - crossing;
  if (short_ <= 0) return crossing;
  // Rounding up to whole blocks keeps the crossing on the street grid and no nearer than the lead:
  // 2.5 blocks short moves it 3, half a block beyond.
  return crossing + std::ceil(short_ / kBlockWrap.forward) * kBlockWrap.forward;
}

bool MainStreetRebuilt(double mainRoadX) { return mainRoadX >= 100 || mainRoadX <= -100; }

TStreetRebuild RebuiltStreet(double conifer1X) {
  // The last two values lie 11.7 either side of the first: 100 gives 120, 108.3 and 131.7.
  return {static_cast<float>(conifer1X + 20), static_cast<float>(conifer1X + 8.3),
          static_cast<float>(conifer1X + 31.7)};
}
