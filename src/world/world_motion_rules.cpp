/*
 * Splits speed by sine into dx and cosine into dz, so heading 0 is pure +Z.
 */
#include "world/world_motion.h"

#include <cmath>

TDisplacement Displacement(double headingDegrees, double speed, double pi) {
  const double a = headingDegrees * (1.0 / 180) * pi;
  return {std::sin(a) * speed, std::cos(a) * speed};
}
