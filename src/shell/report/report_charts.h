// The report's pictures, painted: the speed over the drive, the path seen from above, and the
// scores of past drives. The report desk hands them their figures and labels; QML only places them.
#pragma once

#include <QQuickPaintedItem>
#include <vector>

#include "report/judge.h"
#include "shell/report/report_model.h"

// What the speed chart and the map share: one drive, its labels and the finding picked out.
class TDriveChart : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TDriveChart(QQuickItem* parent = nullptr);
  void SetDrive(const TDriveReport& report, const TChartLabels& labels);
  // The row picked: a finding, or past them a lesson's hazard (its onset drawn larger).
  void SetSelected(int row);
  // Each lesson hazard's onset tick, in the order listed (-1 for one that never set in).
  void SetOnsets(std::vector<int> onsets);

 protected:
  // The hazard picked out (index into the onsets), or -1.
  int SelectedOnset() const;
  std::vector<int> onsets_;
  TDriveReport report_;
  TChartLabels labels_;
  int selected_ = -1;
};

class TSpeedChart : public TDriveChart {
  Q_OBJECT
 public:
  using TDriveChart::TDriveChart;
  void paint(QPainter* painter) override;
};

class TPathMap : public TDriveChart {
  Q_OBJECT
 public:
  using TDriveChart::TDriveChart;
  void paint(QPainter* painter) override;
};

class TScoreChart : public QQuickPaintedItem {
  Q_OBJECT
 public:
  explicit TScoreChart(QQuickItem* parent = nullptr);
  // Oldest first.
  void SetScores(const std::vector<int>& scores, const std::vector<std::string>& dates,
                 const THistoryText& text);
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
