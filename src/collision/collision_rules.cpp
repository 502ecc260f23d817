/*
 * Tests ground boxes for overlap and measures the distance between them, one axis at a time.
 */
#include "collision/collision.h"

#include <algorithm>
#include <cmath>

bool ExtentsMeet(double centreA, double halfA, double centreB, double halfB) {
  return centreB - halfB <= centreA + halfA && centreA - halfA <= centreB + halfB;
}

bool FootprintsMeet(const TFootprint& a, const TFootprint& b) {
  return ExtentsMeet(a.x, a.halfWidth, b.x, b.halfWidth) &&
         ExtentsMeet(a.z, a.halfDepth, b.z, b.halfDepth);
}

double FootprintGap(const TFootprint& a, const TFootprint& b) {
  // An axis on which the boxes overlap counts 0; clear by 3 across X and 4 along Z gives 5.
  const double gx = std::max(0.0, std::abs(a.x - b.x) - (a.halfWidth + b.halfWidth));
  const double gz = std::max(0.0, std::abs(a.z - b.z) - (a.halfDepth + b.halfDepth));
  return std::hypot(gx, gz);
}
