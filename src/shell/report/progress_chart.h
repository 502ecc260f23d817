// The progress page's chart: one small plot a lesson, side by side, each lesson's points over its
// attempts (oldest to newest) against its pass line, passed and not passed told by colour, an
// attempt met in a course by a ring. Painted the same in the view and on the report card.
#pragma once

#include <QQuickPaintedItem>

#include "shell/report/progress_model.h"

class TProgressChart : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TProgressChart(QQuickItem* parent = nullptr);
  void SetProgress(const TProgress& progress, const TProgressText& text);
  void paint(QPainter* painter) override;

  // A plot shows at most this many attempts: the newest.
  static constexpr size_t kMostAttemptsShown = 12;

 private:
  TProgress progress_;
  TProgressText text_;
};

// How many plots a row for `count` plots in an area `width` × `height`: the layout whose plots
// are the largest, none wider than about 1.6 times its height.
int ProgressColumns(int count, double width, double height);

// Registers it for QML (Torvelin.Report 1.0 ProgressChart); once is enough, more is harmless.
void RegisterProgressChart();
