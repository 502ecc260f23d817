// The road's grip, as factors on what a dry road gives: the brake's retardation and the lean the
// tyres hold. A dry road is 1 and 1, and every rule then rides exactly as it would without it.
#pragma once

struct TRoadGrip {
  double brake = 1;  // times the retardation while the brake is on (the rolling loss with it)
  double lean = 1;   // times the lean limit
};
