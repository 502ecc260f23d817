/*
 * Keeps the texts the start screen binds to and emits the one shared signal only when a value
 * differs, so QML does not re-read them for nothing.
 */
#include "shell/view/lesson_notes.h"

#include <QtQml/qqml.h>

#include "shell/view/learner_line.h"
#include "shell/view/window_notes.h"

void TLessonNotes::SetStartHint(const QString& text) {
  if (text == startHint_) return;
  startHint_ = text;
  emit changed();
}

void TLessonNotes::ShowBrief(const QString& title, const QString& brief, const QString& hint) {
  // HideBrief leaves the texts in place, so the same lesson shown again must still signal: hence
  // the test of shown_.
  if (shown_ && title == title_ && brief == brief_ && hint == hint_) return;
  shown_ = true;
  title_ = title;
  brief_ = brief;
  hint_ = hint;
  emit changed();
}

void TLessonNotes::HideBrief() {
  if (!shown_) return;
  shown_ = false;
  emit changed();
}

void RegisterViewTypes() {
  static const bool once = [] {
    qmlRegisterType<TLessonNotes>("Torvelin.View", 1, 0, "LessonNotes");
    qmlRegisterType<TWindowNotes>("Torvelin.View", 1, 0, "WindowNotes");
    qmlRegisterType<TLearnerLine>("Torvelin.View", 1, 0, "LearnerLine");
    return true;
  }();
  (void)once;
}
