// The report's pictures, painted: the speed over the drive, the path seen from above, and the
// scores of past drives. The report desk hands them their figures and labels; QML only places them.
#pragma once

#include <QQuickPaintedItem>
#include <vector>

#include "report/judge.h"
#include "report_model.h"

class TSpeedChart : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TSpeedChart(QQuickItem* parent = nullptr);
  void SetDrive(const TDriveReport& report, const TChartLabels& labels);
  void SetSelected(int finding);
  void paint(QPainter* painter) override;

 private:
  TDriveReport report_;
  TChartLabels labels_;
  int selected_ = -1;
};

class TPathMap : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TPathMap(QQuickItem* parent = nullptr);
  void SetDrive(const TDriveReport& report, const TChartLabels& labels);
  void SetSelected(int finding);
  void paint(QPainter* painter) override;

 private:
  TDriveReport report_;
  TChartLabels labels_;
  int selected_ = -1;
};

class TScoreChart : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TScoreChart(QQuickItem* parent = nullptr);
  // Oldest first.
  void SetScores(const std::vector<int>& scores, const std::vector<std::string>& dates, const THistoryText& text);
  void SetSelected(int index);  // in `scores`
  void paint(QPainter* painter) override;

 private:
  std::vector<int> scores_;
  std::vector<std::string> dates_;
  THistoryText text_;
  int selected_ = -1;
};

// Registers the three for QML (module Torvelin.Report 1.0); once is enough, more is harmless.
void RegisterReportTypes();
