/*
 * Decides steering steps and the starting mission from the passed values alone, keeping no state.
 */
#include "controls/key_handler.h"

#include "sim/mission.h"

bool SteeringStepAllowed(int mission, int requiredLean, int maxLean, int outOfTurnSign) {
  if (RealDriveRules(mission)) return true;
  const int lean = requiredLean < 0 ? -requiredLean : requiredLean;
  if (lean < maxLean) return true;
  // With a limit of 30, a lean of -30 lets only a left step through.
  return lean == maxLean && requiredLean * outOfTurnSign > 0;
}

int MissionOf(bool testDriveChecked, bool realDriveChecked) {
  return ModeOf(testDriveChecked   ? TMission::TestDrive
                : realDriveChecked ? TMission::RealDrive
                                   : TMission::Third);
}
