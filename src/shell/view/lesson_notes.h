// What the lesson desk says over the start screen (Main.qml's LessonNotes, read by StartScreen.qml
// and LessonBrief.qml): the key to the lessons, and the chosen lesson's brief until the engine
// starts. The desk writes the texts; the views only lay them out.
#pragma once

#include <QObject>
#include <QString>

class TLessonNotes : public QObject {
  Q_OBJECT
  // The line that names the lessons' key; empty where the lessons cannot be opened.
  Q_PROPERTY(QString startHint READ StartHint NOTIFY changed)
  // Whether the brief shows, and what it says: the lesson's title and brief, and the keys to ride.
  Q_PROPERTY(bool shown READ Shown NOTIFY changed)
  Q_PROPERTY(QString title READ Title NOTIFY changed)
  Q_PROPERTY(QString brief READ Brief NOTIFY changed)
  Q_PROPERTY(QString hint READ Hint NOTIFY changed)

 public:
  explicit TLessonNotes(QObject* parent = nullptr) : QObject(parent) {}

  void SetStartHint(const QString& text);
  // The brief shown with these texts.
  void ShowBrief(const QString& title, const QString& brief, const QString& hint);
  // The brief hidden; its texts stay as they were.
  void HideBrief();

  const QString& StartHint() const { return startHint_; }
  bool Shown() const { return shown_; }
  const QString& Title() const { return title_; }
  const QString& Brief() const { return brief_; }
  const QString& Hint() const { return hint_; }

 signals:
  void changed();

 private:
  QString startHint_, title_, brief_, hint_;
  bool shown_ = false;
};

// Makes the window's own types known to QML (import Torvelin.View). Call before loading Main.qml.
void RegisterViewTypes();
