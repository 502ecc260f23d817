/*
 * Reduces three view flags to one camera mode by testing them in a fixed order.
 */
#include "sim/instruments.h"

TCameraMode CameraModeOf(bool frontView, bool sideViewL, bool sideViewR) {
  if (frontView) return TCameraMode::RiderEyes;
  if (sideViewL) return TCameraMode::MirrorLeft;
  if (sideViewR) return TCameraMode::MirrorRight;
  return TCameraMode::Behind;
}
