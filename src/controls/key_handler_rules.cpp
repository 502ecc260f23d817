/*
 * Decides from its arguments alone whether a steering step passes and which mission starts.
 */
#include "controls/key_handler.h"

bool SteeringStepAllowed(int mission, int requiredLean, int maxLean, int outOfTurnSign) {
  if (mission >= 1) return true;
  const int lean = requiredLean < 0 ? -requiredLean : requiredLean;
  if (lean < maxLean) return true;
  // With a limit of 10, a lean of -10 passes only a step left.
  return lean == maxLean && requiredLean * outOfTurnSign > 0;
}

int MissionOf(bool testDriveChecked, bool realDriveChecked) {
  return testDriveChecked ? 0 : realDriveChecked ? 1 : 2;
}
