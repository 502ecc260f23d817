// Key codes the key handler knows by code rather than by character (the arrows, F1 and F2); every
// other key reaches it as code 0 and the character typed.
#pragma once

enum TKeyCode : int { vkLeft = 37, vkUp = 38, vkRight = 39, vkDown = 40, vkF1 = 112, vkF2 = 113 };
