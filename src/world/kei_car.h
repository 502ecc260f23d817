// The kei car drives along the main street on its own, brakes to a stop for a scooter just ahead
// of it in its lane, and is put back near the scooter when it falls too far behind or ahead. Its
// brake is what it takes off its own drive in the next tick's world move.
#pragma once

// The car's body, the kei car's and a lesson's car's alike (one model draws both): 1.475 wide,
// 1.65 high, 3.4 long, its origin 1.3 above the road (at -1.3 in the form's frame, Y down).
inline constexpr double kKeiCarWidth = 1.475, kKeiCarHeight = 1.65, kKeiCarLength = 3.4;
inline constexpr float kKeiCarOriginY = -1.3f;

// The scooter is in the car's lane when either of its side edges lies within the car's width,
// edges touching included. Positions are along X, widths full widths.
bool SameLane(double scooterX, double scooterWidth, double carX, double carWidth);

// What the car does this tick for a scooter `gap` ahead of it along the street (negative while the
// car leads). At most one rule acts: left more than 175 behind it reappears ahead (at 170); the
// car sheds 0.05 a tick while the scooter is close ahead in its lane, then snaps to a full stop
// (0.45); a stopped car drives off as soon as the scooter is 10 ahead, a partly braked one at 11.
struct TKeiCarReaction {
  double brake;
  bool reappearAhead;
};
TKeiCarReaction ReactToScooter(double gap, double brake, bool sameLane);
inline constexpr double kKeiCarAhead = 170;

// Then, on the position that leaves: a car more than 175 ahead comes back from behind (at -175),
// and a car 4 or more ahead has nothing to brake for.
struct TKeiCarPlacement {
  double brake;
  bool comeBackBehind;
};
TKeiCarPlacement PlaceAgainstScooter(double lead, double brake);
inline constexpr double kKeiCarBehind = -175;
