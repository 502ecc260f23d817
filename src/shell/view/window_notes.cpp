/*
 * Holds the note texts and pause state, storing new values before signalling so views read them.
 */
#include "shell/view/window_notes.h"

void TWindowNotes::Set(const TWindowNoteTexts& texts) {
  if (texts == texts_) return;
  texts_ = texts;
  emit changed();
}

void TWindowNotes::SetPaused(bool paused, const QString& text) {
  // A new text alone still signals.
  if (paused == paused_ && text == pausedText_) return;
  paused_ = paused;
  pausedText_ = text;
  emit changed();
}
