/*
 * Tries a fixed table of key codes first and only then the typed text, so an arrow or F1/F2 gives
 * its code even when the event carries text.
 */
#include "shell/input/key_translation.h"

#include <QList>

#include "app/form.h"
#include "controls/key_codes.h"

std::optional<TKeyPress> TranslateKey(int qtKey, const QString& text) {
  switch (qtKey) {
    case Qt::Key_Left:
      return TKeyPress{vkLeft, 0};
    case Qt::Key_Up:
      return TKeyPress{vkUp, 0};
    case Qt::Key_Right:
      return TKeyPress{vkRight, 0};
    case Qt::Key_Down:
      return TKeyPress{vkDown, 0};
    case Qt::Key_F1:
      return TKeyPress{vkF1, 0};
    case Qt::Key_F2:
      return TKeyPress{vkF2, 0};
    default:
      break;
  }
  // UCS-4 keeps a character beyond 16 bits whole instead of giving half a surrogate pair.
  const QList<uint> chars = text.toUcs4();
  if (chars.isEmpty()) return std::nullopt;
  return TKeyPress{0, static_cast<char32_t>(chars.front())};
}
