// The ride's camera keys: c turns between the view from behind and the rider's eyes, 1 and 2 look
// in the left and the right side mirror. The key handler sets the view through here, and so does
// the replay viewer's own camera, so that a camera looks in the replay as it does in the ride.
#pragma once

#include <optional>

#include "sim/instruments.h"

class TForm1;

// The camera `key` (c, 1 or 2) turns to from `now`: c from the rider's eyes back behind, from any
// other camera to the rider's eyes; nullopt for any other key.
std::optional<TCameraMode> CameraForKey(char32_t key, TCameraMode now);

// The form's camera flags, its mirror masks and where the 3-D view stands, as the key that turns
// to `mode` leaves them. The camera itself moves at the next tick (PlaceCamera).
void ShowCamera(TForm1& form, TCameraMode mode);
