#include "shell/report/report_desk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QVariant>
#include <algorithm>
#include <cstdio>

#include "app/catalogue.h"
#include "app/form.h"
#include "shell/input/key_map.h"
#include "shell/report/report_card.h"
#include "shell/report/report_charts.h"
#include "shell/report/report_keys.h"
#include "shell/report/report_model.h"
#include "shell/ride/ride_session.h"
#include "shell/view/panel_notes.h"
#include "shell/window/main_window.h"
#include "sim/units.h"

namespace {

// The longest a report waits for its crash: the recording's length and a little, in case a sound
// device stalls and the player never reaches its end.
constexpr qint64 kPendingSlackMs = 300;
// How long a lesson's end stands over the view before its report comes up.
constexpr qint64 kLessonOverShownMs = 2500;

}  // namespace

TReportDesk::TReportDesk(TForm1& form, TRideSession* session, QString ridesFolder)
    : form_(form), session_(session), ridesFolder_(std::move(ridesFolder)), shelf_(session) {
  watcher_ = [](const QStringList& args) {
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), args))
      std::fputs("torvelin: the replay viewer could not be started\n", stderr);
  };
  pendingTimer_.setInterval(40);
  connect(&pendingTimer_, &QTimer::timeout, this, &TReportDesk::OnPending);
}

TReportDesk::~TReportDesk() = default;

void TReportDesk::Attach(TMainWindow& window) {
  window_ = &window;
  watch_ = &window.Watch();
  log_.emplace(*watch_, &shelf_, [] { return QDateTime::currentMSecsSinceEpoch(); });
  RegisterReportTypes();
  RegisterReportPageTypes();
  const auto make = [&](const char* url, QObject* page, const char* what) -> QQuickItem* {
    QQuickItem* item = window.AddView(QString::fromLatin1(url), what,
                                      {{QStringLiteral("page"), QVariant::fromValue(page)}});
    // Over everything; each part shows as its page says.
    if (item) item->setZ(1000);
    return item;
  };
  // The charts are painted items the pages hand their figures to.
  if (QQuickItem* view = make("qrc:/qml/HistoryView.qml", &historyPage_, "the ride report"))
    historyPage_.SetChart(view->findChild<TScoreChart*>(QStringLiteral("scoreChart")));
  RegisterProgressPageTypes();
  if (QQuickItem* view = make("qrc:/qml/ProgressView.qml", &progressPage_, "the ride report"))
    progressPage_.SetChart(view->findChild<TProgressChart*>(QStringLiteral("progressChart")));
  if (QQuickItem* view = make("qrc:/qml/ReportView.qml", &reportPage_, "the ride report"))
    reportPage_.SetCharts(view->findChild<TSpeedChart*>(QStringLiteral("speedChart")),
                          view->findChild<TPathMap*>(QStringLiteral("pathMap")));
  // Under the report and the history: they cover it.
  if (QQuickItem* layer = make("qrc:/qml/DriveOverLine.qml", &driveOverPage_, "the way on"))
    layer->setZ(900);
  keys_ = std::make_unique<TReportKeys>(*this);
  window.installEventFilter(keys_.get());
}

bool TReportDesk::English() const { return form_.English(); }

QString TReportDesk::LearnerName() const {
  return learnerName_ ? learnerName_(English()) : QString();
}

const TKeyMap& TReportDesk::Keys() const {
  static const TKeyMap defaults;
  return window_ ? window_->Keys() : defaults;
}

// ---- watching the ride -----------------------------------------------------------------------
void TReportDesk::KeyHandled(int /*keyCode*/, char32_t /*character*/) {
  FollowDrives();
  FollowDriveOver();
}

void TReportDesk::TimerHandled(bool /*ran*/) {
  FollowDrives();
  FollowDriveOver();
}

void TReportDesk::FollowDrives() {
  if (!log_) return;
  const std::optional<TDriveRecord> ended = log_->Follow();
  if (!ended || ridingAgain_) return;
  ReportDriveEnd(SavedReportOf(*ended));
}

QString TReportDesk::RideStopped() const { return QString::fromStdString(shelf_.RideStopped()); }

void TReportDesk::ReportDriveEnd(const TSavedReport& report) {
  const TMediaPlayer& crash = form_.crashPlayer;
  const bool crashSounds = window_ && form_.gbSound && crash.Playing();
  // A lesson's end stands over the view a moment before its report covers it.
  pendingAtLeastMs_ = window_ && report.lesson && log_->LessonOver() ? kLessonOverShownMs : 0;
  if (crashSounds || pendingAtLeastMs_ > 0) {
    // Durations are in 100 ns.
    pendingForMs_ =
        crashSounds ? (crash.Duration() - crash.CurrentTime()) / 10000 + kPendingSlackMs : 0;
    pendingSince_.start();
    pending_ = report;
    pendingTimer_.start();
    FollowDriveOver();
    return;
  }
  OpenEndReport(report);
}

void TReportDesk::OnPending() {
  if (!pending_) {
    pendingTimer_.stop();
    return;
  }
  if (form_.crashPlayer.Playing() && pendingSince_.elapsed() < pendingForMs_) return;
  if (pendingSince_.elapsed() < pendingAtLeastMs_) return;
  pendingTimer_.stop();
  const TSavedReport report = *pending_;
  pending_.reset();
  OpenEndReport(report);
}

void TReportDesk::OpenEndReport(const TSavedReport& report) {
  OpenReport(report);
  endReport_ = true;
  endShown_.start();
  emit driveReported();
}

void TReportDesk::EndSession() {
  if (log_) log_->EndSession();
}

bool TReportDesk::DriveOver() const { return log_ && log_->DriveOver(); }

void TReportDesk::FollowDriveOver() {
  const bool uncovered = open_ == TReportOpen::None;
  const bool lessonDrive = log_ && log_->LessonDrive() && !log_->CourseDrive();
  // The lessons' list offers a lesson not passed again (lesson_desk.h).
  const bool again = lessonDrive && watch_->Lesson() && !watch_->Lesson()->Verdict().passed;
  driveOverPage_.FollowLine(DriveOver() && uncovered && !pending_, English(),
                            KeyName(Keys().Key(TCommand::Lessons)), lessonDrive, again);
  // The lesson's end, from its last tick until the rider goes on: also while its crash sounds
  // and before its report comes up, so that it is seen.
  const bool lessonOver = log_ && log_->LessonOver() && uncovered;
  const bool course = lessonOver && log_->CourseDrive();
  TLessonVerdict verdict;
  if (course)
    verdict = watch_->Course()->Verdict();
  else if (lessonOver)
    verdict = watch_->Lesson()->Verdict();
  driveOverPage_.FollowLessonOver(lessonOver, English(), verdict, form_.statusLine.Text, course);
}

// ---- the views -------------------------------------------------------------------------------
void TReportDesk::SetOpen(TReportOpen open) {
  open_ = open;
  if (!ReportOpen()) endReport_ = false;
  reportPage_.SetOpen(ReportOpen());
  historyPage_.SetOpen(HistoryOpen() && !ProgressOpen());
  progressPage_.SetOpen(ProgressOpen());
  FollowDriveOver();
}

void TReportDesk::FollowHold() {
  const bool open = open_ != TReportOpen::None;
  if (!window_ || open == held_) return;
  held_ = open;
  window_->Hold(open);
}

void TReportDesk::ShowCurrentReport() {
  const std::optional<TDriveRecord> current = log_ ? log_->Current() : std::nullopt;
  if (!current) return;  // no drive yet: nothing to judge
  OpenReport(SavedReportOf(*current));
}

void TReportDesk::OpenReport(const TSavedReport& report) {
  shown_ = report;
  shown_.report = FindingsInOrder(report.report);  // also a report kept by an earlier version
  const bool watchable = !shown_.ridePath.isEmpty() && QFileInfo::exists(shown_.ridePath);
  reportPage_.Show(shown_, English(), watchable, MoreKeysLine(English(), HintKeys(Keys()), true));
  SetOpen(HistoryOpen() ? TReportOpen::ReportOverHistory : TReportOpen::Report);
  FollowHold();
}

void TReportDesk::CloseTop() {
  if (ReportOpen() || ProgressOpen())
    SetOpen(HistoryOpen() ? TReportOpen::History : TReportOpen::None);
  else if (HistoryOpen())
    SetOpen(TReportOpen::None);
  FollowHold();
}

void TReportDesk::CloseAll() {
  SetOpen(TReportOpen::None);
  FollowHold();
}

void TReportDesk::ShowHistory() {
  // With the engine off, or once a fall or a collision has ended the drive.
  if (form_.gbIgnition && !DriveOver()) return;
  history_ = ridesFolder_.isEmpty() ? TReportHistory{} : ReadHistory(ridesFolder_);
  // This session's own ride file, stopped since its last report was kept (or before any).
  if (const QString why = RideStopped(); !why.isEmpty()) {
    const QString ride = QFileInfo(session_->RecordingPath()).fileName();
    if (std::none_of(history_.stoppedRides.begin(), history_.stoppedRides.end(),
                     [&](const auto& r) { return r.first == ride; }))
      history_.stoppedRides.emplace_back(ride, why);
  }
  for (const QString& skipped : history_.skipped)
    std::fprintf(stderr, "torvelin: a ride report is skipped: %s\n",
                 skipped.toLocal8Bit().constData());
  historyPage_.Show(history_, English());
  SetOpen(ReportOpen() ? TReportOpen::ReportOverHistory : TReportOpen::History);
  FollowHold();
}

void TReportDesk::MoveFinding(int by) { reportPage_.Select(reportPage_.Selected() + by); }

void TReportDesk::MoveDrive(int by) { historyPage_.Select(historyPage_.Selected() + by); }

bool TReportDesk::OpenChosenDrive() {
  const int row = historyPage_.Selected();
  if (!HistoryOpen() || row < 0) return false;
  OpenReport(history_.reports[history_.reports.size() - 1 - static_cast<size_t>(row)]);
  return true;
}

// ---- the keys of the views ---------------------------------------------------------------------
void TReportDesk::Watch() {
  if (!ReportOpen() || shown_.ridePath.isEmpty() || !QFileInfo::exists(shown_.ridePath)) return;
  double seconds = 0;
  const int selected = reportPage_.Selected();
  const int findings = static_cast<int>(shown_.report.findings.size());
  const int hazards = shown_.lesson ? static_cast<int>(shown_.lesson->hazards.size()) : 0;
  const bool hazard = shown_.lesson && selected >= findings && selected < findings + hazards;
  if (selected >= 0 && selected < findings) {
    seconds = std::max(
        0.0, SecondsFromTicks(shown_.report.findings[selected].tick) - kWatchBeforeSeconds);
  } else if (hazard) {
    // A hazard is watched from a little before its onset: what the rider could have seen coming.
    if (const std::optional<int> onset = shown_.lesson->hazards[selected - findings].onsetTick)
      seconds = std::max(0.0, SecondsFromTicks(*onset) - kWatchBeforeOnsetSeconds);
  }
  // What is recorded so far goes to the disk before another program reads it.
  if (session_ && session_->RecordingPath() == shown_.ridePath) session_->FlushNow();
  QStringList args{QStringLiteral("--replay"), shown_.ridePath, QStringLiteral("--replay-from"),
                   QStringLiteral("%1:%2").arg(shown_.drive).arg(seconds, 0, 'f', 1)};
  // A hazard from above: the actor, the room there was and where the scooter went, all at once,
  // as the rider's own view could not show them.
  if (hazard) args << QStringLiteral("--replay-view") << QStringLiteral("above");
  watcher_(args);
}

void TReportDesk::PrintCard() {
  if (!ReportOpen()) return;
  const QString path = ReportCardPathFor(shown_, ridesFolder_);
  QString why = QStringLiteral("no data folder");
  const bool written = !ridesFolder_.isEmpty() && QDir().mkpath(ridesFolder_) &&
                       WriteReportCard(shown_, English(), path, &why, LearnerName());
  const bool en = English();
  const QString line =
      written ? QString::fromUtf8(Text(texts::report::kCardWritten, en)).arg(path)
              : QString::fromUtf8(Text(texts::report::kCardNotWritten, en)).arg(path, why);
  if (!written) std::fprintf(stderr, "torvelin: %s\n", line.toLocal8Bit().constData());
  reportPage_.SetCardLine(line, written);
}

void TReportDesk::ShowProgress() {
  if (open_ != TReportOpen::History) return;
  progressPage_.Show(history_, lessonOrder_, LearnerName(), English());
  SetOpen(TReportOpen::ProgressOverHistory);
}

void TReportDesk::PrintProgressCard() {
  if (!ProgressOpen()) return;
  const QString path = ProgressCardPathFor(ridesFolder_, QDateTime::currentDateTime());
  QString why = QStringLiteral("no data folder");
  const bool written = !ridesFolder_.isEmpty() && QDir().mkpath(ridesFolder_) &&
                       WriteProgressCard(progressPage_, English(), path, &why);
  const bool en = English();
  const QString line =
      written ? QString::fromUtf8(Text(texts::report::kCardWritten, en)).arg(path)
              : QString::fromUtf8(Text(texts::report::kCardNotWritten, en)).arg(path, why);
  if (!written) std::fprintf(stderr, "torvelin: %s\n", line.toLocal8Bit().constData());
  progressPage_.SetLine(line, written);
}

void TReportDesk::ExportRecord() {
  if (!ProgressOpen()) return;
  const QString path = recordPathOf_ ? recordPathOf_() : QString();
  QString why = QStringLiteral("no data folder");
  bool written = false;
  if (recordWriter_ && !path.isEmpty()) {
    // A learner added today has no folder until their first drive is kept.
    if (QDir().mkpath(QFileInfo(path).path()))
      written = recordWriter_(path, English(), &why);
    else
      why = QStringLiteral("its folder cannot be made");
  }
  const bool en = English();
  const QString line =
      written ? QString::fromUtf8(Text(texts::progress::kCsvWritten, en)).arg(path)
              : QString::fromUtf8(Text(texts::progress::kCsvNotWritten, en)).arg(path, why);
  if (!written) std::fprintf(stderr, "torvelin: %s\n", line.toLocal8Bit().constData());
  progressPage_.SetLine(line, written);
}

void TReportDesk::RideAgain() {
  if (!window_) return;
  pending_.reset();
  pendingTimer_.stop();
  SetOpen(TReportOpen::None);
  if (window_->Paused()) window_->TogglePause();
  // A drive still going ends here; it is kept like any other, and not shown.
  ridingAgain_ = true;
  // The rider rides again as chosen: the mission stays checked and the sound stays on.
  TRadioButton* const missions[] = {&form_.missionTestDrive, &form_.missionRealDrive,
                                    &form_.missionThird};
  int mission = -1;
  for (int i = 0; i < 3; ++i)
    if (missions[i]->IsChecked) mission = i;
  const bool sound = form_.gbSound;
  window_->RunHandler([this] { watch_->Restart(); });
  if (session_) session_->Restarted();
  watch_->Judge(false);
  FollowDrives();
  if (mission >= 0 && missions[mission]->Enabled && !missions[mission]->IsChecked) {
    // As a click on it would: the recorder writes the choice with the next key.
    for (TRadioButton* r : missions) r->IsChecked = r == missions[mission];
  }
  if (sound && !form_.gbSound) {
    // The form's own sound key, recorded like the rider's, so that the ride file rides the same.
    window_->PressForRide(0, U'v');
  }
  ridingAgain_ = false;
  FollowHold();
  FollowDriveOver();
  window_->SyncView();
}
