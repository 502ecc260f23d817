// The settings box (F5): language, the three volumes and the window size, in the language of the
// moment. The volumes are heard as they move; the language and the window size take effect at the
// next start (the ride's texts and the window are made once, at start-up).
#pragma once

#include <QWindow>
#include <functional>

#include "shell/settings/settings.h"

// True when the rider chose OK: `settings` then holds the new values. Cancel leaves it as it was
// and gives `hear` the old values back.
// Only the window sizes that fit `screen` (pixels; empty: every size) are offered, the stored one
// shown as the one that fits.
bool EditSettings(QWindow* owner, bool english, TSettings& settings,
                  const std::function<void(const TSettings&)>& hear, QSize screen = {});
// The pixels of the screen `window` is on (the primary screen for none), whatever scale the
// window is drawn at.
QSize ScreenPixels(const QWindow* window);
