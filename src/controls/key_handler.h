// The key handler's own rules: what a press may change of the levers, the handle and the mission.
#pragma once

// Whether a steering step may move the handle further, in a Test Drive (mission 0) held back by
// the lean limit. `outOfTurnSign` is the sign of the required lean that this step leads out of
// (-1 for a step left, +1 for a step right); such a step is allowed right at the limit.
bool SteeringStepAllowed(int mission, int requiredLean, int maxLean, int outOfTurnSign);

// The mission the choices on the start screen give at the engine start: 0 Test Drive, 1 Real
// Drive, 2 the third choice.
int MissionOf(bool testDriveChecked, bool realDriveChecked);
