// The endless town. A handful of models make up one main street and one cross street; the
// intersection placement ties the cross street to building 8 and brings the main street back
// beside the scooter after a long ride along the cross street, and the wrap-around moves whatever
// has fallen far behind the direction of travel to the far end of the town.
#pragma once

#include <optional>

// Heading gates, in degrees: which way the scooter mainly travels. All bounds are strict, so at
// exactly 90 and 270 no Z rule fires and at exactly 0 and 180 no X rule fires.
bool TowardPlusZ(double heading);
bool TowardMinusZ(double heading);
bool TowardPlusX(double heading);
bool TowardMinusX(double heading);

enum class TAxis { X, Z };

// One object, one axis: the rule behind the scooter is asked first, the one ahead only when the
// first did not fire, so nothing jumps twice along one axis in a tick.
struct TWrapRule {
  double behindBelow;  // jump forward when the coordinate is below this, travelling +
  double forward;
  double behindAbove;  // jump back when the coordinate is above this, travelling -
  double backward;
};
// Buildings and the stop marking stay on the main street: they jump along Z only.
inline constexpr TWrapRule kBlockWrap{-50, 175, 50, -175};
// Trees stand 50 apart along the cross street; four spacings keep the row even.
inline constexpr TWrapRule kTreeRowWrap{-80, 200, 80, -200};
// The two road surfaces are long strips that only need to stay under and ahead of the scooter.
inline constexpr TWrapRule kRoadWrap{-25, 175, 0, -150};

// How far an object at `coordinate` along `axis` jumps this tick; nothing when it stays.
std::optional<double> WrapJump(double coordinate, TAxis axis, double heading,
                               const TWrapRule& rule);

// The ground is far larger than the town; it is only set back under the scooter (to 0) once it
// has drifted 800 along the axis, behind the direction of travel, so that its edge could show.
bool GroundRecentres(double coordinate, TAxis axis, double heading);

// The cross street, its trees and the stop marking belong to the block of building 8: while the
// scooter rides past that block (within 40 of the building along the street) they move with the
// world; otherwise they are put back at it, which also carries them ahead after it has jumped.
bool IntersectionPlacedAtBuilding8(double building8Z, double scooterZ);
// Their places along the street relative to building 8.
inline constexpr double kCrossingFromBuilding8 = -15.6;
inline constexpr double kConifersFromBuilding8 = -23.4;
inline constexpr double kBroadleavesFromBuilding8 = -7.8;
// Where the town's crossing will be for a scooter riding on ahead along the main street: the first
// at least `lead` ahead of `fromZ`. The crossing is building 8's (`building8Z`); each time building
// 8 falls behind it jumps on by kBlockWrap.forward and takes the crossing with it, so the crossings
// to come lie that far apart, fixed in the world, long before the town has moved them there.
double CrossingAhead(double building8Z, double fromZ, double lead);
// A full stop at the marking, as a moped must make it: the scooter stood still within this many
// units before the marking passed under it.
inline constexpr double kFullStopWithinUnits = 15;
// The units ridden since the speed was last 0, counted once a tick, by which the report's judge
// and a lesson alike tell whether the scooter stood still within that distance.
class TStandstillWatch {
 public:
  void Tick(double speed) { sinceStandstill_ = speed == 0 ? 0 : sinceStandstill_ + speed; }
  bool StoppedInTime() const { return sinceStandstill_ <= kFullStopWithinUnits; }
  void Reset() { sinceStandstill_ = 0; }

 private:
  double sinceStandstill_ = 0;
};

// A placement that moves an object by no more than this (the float's rounding of a place the
// world's move already gave it) has not put it anywhere new.
inline constexpr double kPlacementTolerance = 0.01;

// Far out along the cross street (the main road 100 or more to either side) the main street is
// rebuilt as a parallel street 20 to the +X side of conifer 1, its building rows 11.7 either side.
bool MainStreetRebuilt(double mainRoadX);
struct TStreetRebuild {
  float street, leftRow, rightRow;
};
TStreetRebuild RebuiltStreet(double conifer1X);
