// Where the camera, the headlight and the sky go, and what the panel shows of the body's turn.
#pragma once

// What the view shows: from behind the scooter, from the rider's eyes, or in one side mirror. The
// rider's eyes win over the mirrors, and the left mirror over the right.
enum class TCameraMode { Behind, RiderEyes, MirrorLeft, MirrorRight };
TCameraMode CameraModeOf(bool frontView, bool sideViewL, bool sideViewR);
