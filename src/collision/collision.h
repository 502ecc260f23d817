// Footprints on the ground: every model that can be hit is an axis-aligned box seen from above,
// centred on its position, its width across X and its depth along Z. Height, rotation and
// visibility play no part.
#pragma once

// Two extents along one axis meet when neither lies wholly beyond the other; edges that touch
// count. A short object between the other's edges (a tree inside the scooter's length) meets too.
bool ExtentsMeet(double centreA, double halfA, double centreB, double halfB);

struct TFootprint {
  double x, z;  // centre
  double halfWidth, halfDepth;
};
// X first, Z only when X meets.
bool FootprintsMeet(const TFootprint& a, const TFootprint& b);
// The clear distance between two footprints, 0 where they meet.
double FootprintGap(const TFootprint& a, const TFootprint& b);
