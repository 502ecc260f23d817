#include "collision/collision.h"

bool ExtentsMeet(double centreA, double halfA, double centreB, double halfB) {
  return centreB - halfB <= centreA + halfA && centreA - halfA <= centreB + halfB;
}

bool FootprintsMeet(const TFootprint& a, const TFootprint& b) {
  return ExtentsMeet(a.x, a.halfWidth, b.x, b.halfWidth) &&
         ExtentsMeet(a.z, a.halfDepth, b.z, b.halfDepth);
}
