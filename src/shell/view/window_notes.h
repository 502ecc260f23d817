// What the window says beyond the form's own components (Main.qml's `notes`, read by StartScreen.qml,
// Panel.qml and the pause veil): the newcomer's line, the stop marking's note and the keys the key
// list does not give on the start screen, the sound symbol's state and tooltip, and the pause. The
// window writes them after every event and on its notes' timer; the views only lay them out.
#pragma once

#include <QObject>
#include <QString>

struct TWindowNoteTexts {
  QString newcomerHint, stopHint, moreKeys;
  int sound = 1;  // TSoundSymbol: 0 on, 1 off, 2 no device
  bool horn = false;
  QString soundTip;
  bool operator==(const TWindowNoteTexts&) const = default;
};

class TWindowNotes : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString newcomerHint READ NewcomerHint NOTIFY changed)
  Q_PROPERTY(QString stopHint READ StopHint NOTIFY changed)
  Q_PROPERTY(QString moreKeys READ MoreKeys NOTIFY changed)
  Q_PROPERTY(int sound READ Sound NOTIFY changed)
  Q_PROPERTY(bool horn READ Horn NOTIFY changed)
  Q_PROPERTY(QString soundTip READ SoundTip NOTIFY changed)
  // The veil over the paused view, and what it says.
  Q_PROPERTY(bool paused READ Paused NOTIFY changed)
  Q_PROPERTY(QString pausedText READ PausedText NOTIFY changed)

 public:
  explicit TWindowNotes(QObject* parent = nullptr) : QObject(parent) {}

  // Tells the views only when something changed, so that a note's timer repaints nothing.
  void Set(const TWindowNoteTexts& texts);
  void SetPaused(bool paused, const QString& text);

  const QString& NewcomerHint() const { return texts_.newcomerHint; }
  const QString& StopHint() const { return texts_.stopHint; }
  const QString& MoreKeys() const { return texts_.moreKeys; }
  int Sound() const { return texts_.sound; }
  bool Horn() const { return texts_.horn; }
  const QString& SoundTip() const { return texts_.soundTip; }
  bool Paused() const { return paused_; }
  const QString& PausedText() const { return pausedText_; }

 signals:
  void changed();

 private:
  TWindowNoteTexts texts_;
  bool paused_ = false;
  QString pausedText_;
};
