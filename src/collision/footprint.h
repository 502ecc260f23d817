// Footprints on the ground: every model that can be hit is an axis-aligned box seen from above,
// centred on its position, Width across X and Depth along Z. Height, rotation and visibility play
// no part.
#pragma once

#include "platform/components.h"

// Two extents along one axis meet when neither lies wholly beyond the other; edges that touch
// count. A short object between the other's edges (a tree inside the scooter's length) meets too.
inline bool ExtentsMeet(double centreA, double halfA, double centreB, double halfB) {
  return centreB - halfB <= centreA + halfA && centreA - halfA <= centreB + halfB;
}

// X first, Z only when X meets.
inline bool FootprintsMeet(const TObject3D& a, const TObject3D& b) {
  return ExtentsMeet(a.Position.X, a.Width / 2.0, b.Position.X, b.Width / 2.0) &&
         ExtentsMeet(a.Position.Z, a.Depth / 2.0, b.Position.Z, b.Depth / 2.0);
}
