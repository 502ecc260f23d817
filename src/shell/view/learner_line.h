// The line over the start screen that names the learner riding (Main.qml's LearnerLine, read by
// StartScreen.qml). The learners' desk writes it; the start screen only lays it out.
#pragma once

#include <QObject>
#include <QString>

class TLearnerLine : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ Text NOTIFY changed)

 public:
  explicit TLearnerLine(QObject* parent = nullptr) : QObject(parent) {}

  void SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit changed();
  }
  const QString& Text() const { return text_; }

 signals:
  void changed();

 private:
  QString text_;
};
