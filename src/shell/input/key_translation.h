// Turns a Qt key press into what the form's key handler reads: a virtual-key code for the arrows
// and F1/F2, otherwise code 0 and the character typed.
#pragma once

#include <QString>
#include <optional>

#include "controls/key_press.h"

// Nothing for a key that types no character and has no code the form knows (Shift alone,
// Ctrl, F3 ...). The character comes from the event's text, so Shift or Caps Lock give 'I'.
std::optional<TKeyPress> TranslateKey(int qtKey, const QString& text);
