// The keys while the report desk looks on, seen before the window's: which of them the open view
// takes, which open a view, and which go on to the ride (report_desk.h says what each does). A
// drive's end waiting for its crash takes every key but those of the program's boxes; the report
// it brings up takes none in its first second and closes only with its own keys; with no view
// open F3 and F4 open them, and at a drive's end r and the lessons' key ride again.
#pragma once

#include <QObject>

class QKeyEvent;
class TReportDesk;

class TReportKeys : public QObject {
  Q_OBJECT
 public:
  explicit TReportKeys(TReportDesk& desk) : desk_(desk) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the press is taken (true) or goes on to the window.
  bool Route(const QKeyEvent& key);
  // With no view open.
  bool RouteUncovered(const QKeyEvent& key, bool lessonsKey);

  TReportDesk& desk_;
};
