#include "shell/report/report_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <optional>

#include "shell/input/key_map.h"
#include "shell/report/report_desk.h"

bool TReportKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  return Route(*static_cast<const QKeyEvent*>(event));
}

bool TReportKeys::Route(const QKeyEvent& key) {
  const bool repeat = key.isAutoRepeat();
  const std::optional<TCommand> command = desk_.Keys().CommandFor(KeyOf(key.key(), key.text()));
  const bool endReport = desk_.EndReportOpen();
  // The keys of the program's boxes (the key list, the version, the quit question) open them at
  // any time, over a drive's end as over a pause: the report waits or stays under the box.
  if ((desk_.ReportPending() || endReport) &&
      (command == TCommand::KeyList || command == TCommand::Version || command == TCommand::Quit))
    return false;
  // Until the report of a drive just ended is up, no key reaches the ride: the crash sounds and
  // the scene stands as the drive left it.
  if (desk_.ReportPending()) return true;
  const bool lessonsKey = desk_.HasLesson() && command == TCommand::Lessons;
  if (desk_.Open() == TReportOpen::None) return RouteUncovered(key, lessonsKey);
  // A key held through the drive's end, or pressed as the scene froze, must not close the report
  // before the rider has seen it.
  if (desk_.EndReportDeaf()) return true;
  // Open, the views take their own keys, and the ride is held. Any other key of the ride closes
  // them and goes on to the ride as before: a rider who rides on needs no Enter first.
  switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_W:
    case Qt::Key_R:
    case Qt::Key_P:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F3:
    case Qt::Key_F4:
      break;
    case Qt::Key_G:
    case Qt::Key_C:
      // The history's way to the progress, and the progress' own; elsewhere keys of the ride.
      if (desk_.Open() == TReportOpen::History || desk_.ProgressOpen()) break;
      [[fallthrough]];
    default:
      if (lessonsKey && desk_.DriveOver() && !endReport) {
        if (!repeat) desk_.RideAgain();
        return repeat;
      }
      // The report of a drive's end stays until it is closed with its own keys.
      if (endReport) return true;
      desk_.CloseAll();
      return false;
  }
  const bool report = desk_.ReportOpen();
  if (desk_.ProgressOpen()) {
    if (repeat) return true;
    switch (key.key()) {
      case Qt::Key_P:
        desk_.PrintProgressCard();
        break;
      case Qt::Key_C:
        desk_.ExportRecord();
        break;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        desk_.CloseTop();
        break;
      default:
        break;
    }
    return true;
  }
  switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int by = key.key() == Qt::Key_Up ? -1 : 1;
      if (report)
        desk_.MoveFinding(by);
      else
        desk_.MoveDrive(by);
      break;
    }
    case Qt::Key_W:
      if (!repeat && report) desk_.Watch();
      break;
    case Qt::Key_R:
      if (!repeat && report) desk_.RideAgain();
      break;
    case Qt::Key_P:
      if (!repeat && report) desk_.PrintCard();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (repeat) break;
      // In the history, the chosen drive's report; in a report (or an empty history), back.
      if (report || !desk_.OpenChosenDrive()) desk_.CloseTop();
      break;
    case Qt::Key_Escape:
      if (!repeat) desk_.CloseTop();
      break;
    case Qt::Key_G:
      if (!repeat) desk_.ShowProgress();
      break;
    default:
      break;
  }
  return true;
}

bool TReportKeys::RouteUncovered(const QKeyEvent& key, bool lessonsKey) {
  const bool repeat = key.isAutoRepeat();
  if (key.key() == Qt::Key_F3) {
    if (!repeat) desk_.ShowCurrentReport();
    return true;
  }
  if (key.key() == Qt::Key_F4) {
    if (!repeat) desk_.ShowHistory();
    return true;
  }
  if (key.key() == Qt::Key_R && desk_.DriveOver()) {
    if (!repeat) desk_.RideAgain();
    return true;
  }
  if (lessonsKey && desk_.DriveOver()) {
    // The lessons from a drive's end: the start screen anew, and the key goes on to open the
    // list there (the lesson just ridden offers the next).
    if (!repeat) desk_.RideAgain();
    return repeat;
  }
  return false;
}
