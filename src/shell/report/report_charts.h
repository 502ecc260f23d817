// The report's pictures, painted: the speed over the drive, the path seen from above, and the
// scores of past drives. The report desk hands them their figures and labels; QML only places them.
#pragma once

#include <QFont>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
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

// The path from above; a lesson's hazards add where the scooter was at each one's moments
// (HazardMarks), those of the hazard chosen drawn larger.
class TPathMap : public TDriveChart {
  Q_OBJECT
 public:
  using TDriveChart::TDriveChart;
  // The lesson's hazards, in the order of the onsets (none for a drive without a lesson).
  void SetHazards(std::vector<TSavedHazard> hazards);
  void paint(QPainter* painter) override;

 private:
  std::vector<TSavedHazard> hazards_;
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

// Where the speed chart's marks stand, given their x in listing order: each on the first row
// (0 the top) where it keeps `width` from every mark already on that row, so that marks of
// moments close together stack instead of covering each other.
std::vector<int> StackRows(const std::vector<double>& xs, double width);

// Where the map's marks (discs of radius `r`) go: each at its anchor if that is free, else at the
// nearest free spot on rings around it, free meaning clear of the marks placed before it and of
// `keepClear` (the start, the end, the stop markings crossed) and inside `inside`. A mark that finds
// no free spot stays at its anchor.
std::vector<QPointF> NudgeMarks(const std::vector<QPointF>& anchors, double r,
                                const std::vector<QRectF>& keepClear, const QRectF& inside);

// The font the painted charts set their labels in: the application's, at `pixels` high.
QFont ChartFont(int pixels, bool bold = false);

// Registers the three for QML (module Torvelin.Report 1.0); once is enough, more is harmless.
void RegisterReportTypes();
