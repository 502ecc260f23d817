#include "shell/report/report_desk.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cstdio>

#include "app/catalogue.h"
#include "app/form.h"
#include "lesson/lesson_engine.h"
#include "shell/input/key_map.h"
#include "sim/units.h"
#include "shell/window/main_window.h"
#include "shell/report/report_charts.h"
#include "shell/report/report_model.h"
#include "shell/view/theme.h"
#include "shell/ride/ride_session.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
// A text of the catalogue's in the language shown.
QString T(const TTextPair& pair, bool english) { return QString::fromUtf8(Text(pair, english)); }

// A lesson's verdict: green for passed, the lowest grade's red for not.
QString VerdictColour(bool passed) {
  return QString::fromLatin1(passed ? theme::kPassed : theme::kGradeBelow);
}

// Seconds before a finding that `w` begins the replay at.
constexpr double kWatchBefore = 5;
constexpr double kWatchBeforeOnset = 3;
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
  const auto make = [&](const char* url) -> QQuickItem* {
    QQuickItem* item = window.AddView(QString::fromLatin1(url), "the ride report");
    if (!item) return nullptr;
    // Over everything, hidden until asked for.
    item->setZ(1000);
    item->setVisible(false);
    return item;
  };
  historyView_ = make("qrc:/qml/HistoryView.qml");
  reportView_ = make("qrc:/qml/ReportView.qml");
  if (reportView_) {
    speedChart_ = reportView_->findChild<TSpeedChart*>(QStringLiteral("speedChart"));
    pathMap_ = reportView_->findChild<TPathMap*>(QStringLiteral("pathMap"));
  }
  if (historyView_)
    scoreChart_ = historyView_->findChild<TScoreChart*>(QStringLiteral("scoreChart"));
  driveOverView_ = window.AddView(QStringLiteral("qrc:/qml/DriveOverLine.qml"), "the way on");
  if (driveOverView_) {
    // The layer stays; its parts show as the drive's end asks.
    driveOverView_->setZ(900);
    driveOverLine_ = driveOverView_->findChild<QQuickItem*>(QStringLiteral("driveOverLine"));
    lessonOverView_ = driveOverView_->findChild<QQuickItem*>(QStringLiteral("lessonOver"));
  }
  window.installEventFilter(this);
}

bool TReportDesk::English() const { return form_.English(); }

const TKeyMap& TReportDesk::Keys() const {
  static const TKeyMap defaults;
  return window_ ? window_->Keys() : defaults;
}

bool TReportDesk::IsLessonsKey(const QKeyEvent* key) const {
  return window_ && Lesson() &&
         window_->Keys().CommandFor(KeyOf(key->key(), key->text())) == TCommand::Lessons;
}

QString TReportDesk::DateText(const QDateTime& when) const {
  if (!when.isValid()) return {};
  const QString format = T(texts::report::kDateFormat, English());
  return English() ? QLocale(QLocale::English).toString(when, format) : when.toString(format);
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
  pendingAtLeastMs_ = window_ && report.lesson && LessonOver() ? kLessonOverShownMs : 0;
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

bool TReportDesk::LessonOver() const { return log_ && log_->LessonOver(); }

void TReportDesk::FollowDriveOver() {
  if (!driveOverView_) return;
  const bool en = English();
  const bool uncovered = !reportOpen_ && !historyOpen_;
  const bool show = DriveOver() && uncovered && !pending_;
  if (show) {
    const QString lessons = KeyName(Keys().Key(TCommand::Lessons));
    const bool lessonDrive = log_->LessonDrive();
    driveOverView_->setProperty("text",
                                T(texts::drive_over::kLine, en)
                                    .arg(lessons, T(lessonDrive ? texts::drive_over::kNextLesson
                                                                : texts::drive_over::kTheLessons,
                                                    en)));
  }
  if (driveOverLine_ && driveOverLine_->isVisible() != show) driveOverLine_->setVisible(show);
  // The lesson's end, from its last tick until the rider goes on: also while its crash sounds
  // and before its report comes up, so that it is seen.
  const bool lessonOver = LessonOver() && uncovered;
  if (lessonOver) {
    const TLessonVerdict v = Lesson()->Verdict();
    const TSavedVerdict saved{v.passed, v.points, v.most, v.end};
    QString reason;
    switch (v.end) {
      case TLessonEnd::Completed:
        reason = T(texts::drive_over::kRiddenPast, en);
        break;
      case TLessonEnd::EngineStopped:
        reason = T(texts::drive_over::kEngineStopped, en);
        break;
      default:
        // The collision, the fall or why the lesson gave up, as the status line says it.
        reason = Q(form_.statusLine.Text);
        break;
    }
    driveOverView_->setProperty("lessonTitle", T(texts::drive_over::kLessonOver, en));
    driveOverView_->setProperty("lessonVerdict", Q(VerdictText(saved, en)));
    driveOverView_->setProperty("lessonReason", reason);
    driveOverView_->setProperty("lessonPassed", v.passed);
  }
  if (lessonOverView_ && lessonOverView_->isVisible() != lessonOver)
    lessonOverView_->setVisible(lessonOver);
}

// ---- the views -------------------------------------------------------------------------------
void TReportDesk::FollowHold(bool wasOpen) {
  const bool open = reportOpen_ || historyOpen_;
  if (window_ && open != wasOpen) window_->Hold(open);
}

void TReportDesk::ShowCurrentReport() {
  const std::optional<TDriveRecord> current = log_ ? log_->Current() : std::nullopt;
  if (!current) return;  // no drive yet: nothing to judge
  OpenReport(SavedReportOf(*current));
}

void TReportDesk::OpenReport(const TSavedReport& report) {
  const bool wasOpen = reportOpen_ || historyOpen_;
  shown_ = report;
  shown_.report = FindingsInOrder(report.report);  // also a report kept by an earlier version
  reportOpen_ = true;
  selected_ = Rows() == 0 ? -1 : 0;
  WriteReportView();
  if (reportView_) reportView_->setVisible(true);
  FollowHold(wasOpen);
  FollowDriveOver();
}

void TReportDesk::CloseReport() {
  reportOpen_ = false;
  endReport_ = false;
  if (reportView_) reportView_->setVisible(false);
  FollowDriveOver();
}

void TReportDesk::CloseHistory() {
  historyOpen_ = false;
  if (historyView_) historyView_->setVisible(false);
  FollowDriveOver();
}

void TReportDesk::CloseTop() {
  const bool wasOpen = reportOpen_ || historyOpen_;
  if (reportOpen_)
    CloseReport();
  else if (historyOpen_)
    CloseHistory();
  FollowHold(wasOpen);
}

void TReportDesk::ShowHistory() {
  // With the engine off, or once a fall or a collision has ended the drive.
  if (form_.gbIgnition && !DriveOver()) return;
  const bool wasOpen = reportOpen_ || historyOpen_;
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
  historyOpen_ = true;
  historyRow_ = history_.reports.empty() ? -1 : 0;
  WriteHistoryView();
  if (historyView_) historyView_->setVisible(true);
  FollowHold(wasOpen);
  FollowDriveOver();
}

int TReportDesk::Rows() const {
  return static_cast<int>(shown_.report.findings.size() +
                          (shown_.lesson ? shown_.lesson->hazards.size() : 0));
}

void TReportDesk::Select(int row) {
  const int n = Rows();
  if (n == 0) return;
  selected_ = std::clamp(row, 0, n - 1);
  if (reportView_) reportView_->setProperty("selected", selected_);
  if (speedChart_) speedChart_->SetSelected(selected_);
  if (pathMap_) pathMap_->SetSelected(selected_);
}

void TReportDesk::SelectDrive(int row) {
  const int n = static_cast<int>(history_.reports.size());
  if (n == 0) return;
  historyRow_ = std::clamp(row, 0, n - 1);
  if (historyView_) historyView_->setProperty("selected", historyRow_);
  if (scoreChart_) scoreChart_->SetSelected(n - 1 - historyRow_);
}

void TReportDesk::WriteReportView() {
  const bool english = English();
  const bool watchable = !shown_.ridePath.isEmpty() && QFileInfo::exists(shown_.ridePath);
  const TReportText t = ReportText(
      shown_.report, english, shown_.drive, DateText(shown_.started).toStdString(), watchable,
      shown_.lesson && !shown_.lesson->hazards.empty(), shown_.lesson ? &*shown_.lesson : nullptr);
  QVariantList summary;
  for (const auto& [label, value] : t.summary)
    summary.push_back(QVariantMap{{"label", Q(label)}, {"value", Q(value)}});
  // The findings, then the lesson's hazards in the same list: a hazard's row gives its points
  // where a finding's gives its deduction.
  QVariantList findings;
  const auto row = [](const auto& r, const std::string& deduction) {
    return QVariantMap{
        {"number", Q(r.number)},   {"moment", Q(r.moment)},           {"title", Q(r.title)},
        {"details", Q(r.details)}, {"explanation", Q(r.explanation)}, {"deduction", Q(deduction)}};
  };
  for (const TReportFindingRow& f : t.findings) findings.push_back(row(f, f.deduction));
  if (shown_.lesson) {
    const TSavedLesson& l = *shown_.lesson;
    for (size_t i = 0; i < l.hazards.size(); ++i) {
      const THazardRow h = HazardRow(l, i, english);
      QVariantMap map = row(h, h.points);
      map["hazard"] = true;
      map["passed"] = l.hazards[i].passed;
      map["why"] = Q(h.why);
      findings.push_back(map);
    }
  }
  const QVariantMap text{
      {"title", Q(t.title)},
      {"subtitle", Q(t.subtitle)},
      {"score", Q(t.score)},
      {"grade", Q(t.grade)},
      {"gradeColour", GradeColour(shown_.report.Grade())},
      {"scoreCaption", Q(t.scoreCaption)},
      {"gradeWord", Q(t.gradeWord)},
      {"summary", summary},
      {"findingsTitle", Q(t.findingsTitle)},
      {"noFindings", Q(t.noFindings)},
      {"findings", findings},
      {"keys", Q(t.keys)},
      {"rules", Q(t.rules)},
      {"moreKeys", Q(MoreKeysLine(english, HintKeys(Keys()), true))},
      {"verdict", Q(t.verdict)},
      {"verdictColour", VerdictColour(t.lessonPassed)},
      {"rulesScore", Q(t.rulesScore)},
      {"notKept", shown_.notKept.isEmpty()
                      ? QString()
                      : T(texts::report::kNotKept, english).arg(shown_.notKept)}};
  if (!reportView_) return;
  reportView_->setProperty("text", text);
  reportView_->setProperty("selected", selected_);
  const TChartLabels labels = ChartLabels(english);
  std::vector<int> onsets;
  if (shown_.lesson)
    for (const TSavedHazard& h : shown_.lesson->hazards) onsets.push_back(h.onsetTick.value_or(-1));
  if (speedChart_) speedChart_->SetOnsets(onsets);
  if (pathMap_) pathMap_->SetOnsets(onsets);
  if (speedChart_) {
    speedChart_->SetDrive(shown_.report, labels);
    speedChart_->SetSelected(selected_);
  }
  if (pathMap_) {
    pathMap_->SetDrive(shown_.report, labels);
    pathMap_->SetSelected(selected_);
  }
}

void TReportDesk::WriteHistoryView() {
  const bool english = English();
  std::vector<THistoryEntry> entries;
  std::vector<int> scores;
  std::vector<std::string> dates;
  for (const TSavedReport& r : history_.reports) {
    THistoryEntry e;
    e.date = DateText(r.started).toStdString();
    e.mission = r.report.mission;
    e.seconds = r.report.seconds;
    e.distanceMetres = r.report.distanceMetres;
    e.score = r.report.Score();
    e.grade = r.report.Grade();
    if (r.lesson) {
      e.lessonTitle = english ? r.lesson->titleEnglish : r.lesson->titleJapanese;
      e.verdict = VerdictOf(*r.lesson);
    }
    entries.push_back(e);
    scores.push_back(e.score);
    dates.push_back(e.date);
  }
  std::vector<std::string> skipped;
  for (const QString& s : history_.skipped) skipped.push_back(s.toStdString());
  const THistoryText t = HistoryText(entries, skipped, english);
  QVariantList rows;
  for (size_t i = 0; i < t.rows.size(); ++i) {
    QVariantList cells;
    for (const std::string& c : t.rows[i]) cells.push_back(Q(c));
    const TSavedReport& r = history_.reports[history_.reports.size() - 1 - i];
    const QString colour =
        r.lesson ? VerdictColour(VerdictOf(*r.lesson).passed) : GradeColour(r.report.Grade());
    rows.push_back(QVariantMap{{"cells", cells}, {"gradeColour", colour}});
  }
  QVariantList columns, notes;
  for (const std::string& c : t.columns) columns.push_back(Q(c));
  for (const std::string& n : t.notes) notes.push_back(Q(n));
  for (const auto& [ride, why] : history_.stoppedRides)
    notes.push_back(T(texts::report::kRideFileStopped, english).arg(ride, why));
  const QVariantMap text{{"title", Q(t.title)}, {"subtitle", Q(t.subtitle)}, {"columns", columns},
                         {"rows", rows},        {"empty", Q(t.empty)},       {"notes", notes},
                         {"keys", Q(t.keys)}};
  if (!historyView_) return;
  historyView_->setProperty("text", text);
  historyView_->setProperty("selected", historyRow_);
  if (scoreChart_) {
    scoreChart_->SetScores(scores, dates, t);
    scoreChart_->SetSelected(historyRow_ < 0 ? -1
                                             : static_cast<int>(scores.size()) - 1 - historyRow_);
  }
}

// ---- the keys of the views ---------------------------------------------------------------------
void TReportDesk::Watch() {
  if (!reportOpen_ || shown_.ridePath.isEmpty() || !QFileInfo::exists(shown_.ridePath)) return;
  double seconds = 0;
  const int findings = static_cast<int>(shown_.report.findings.size());
  if (selected_ >= 0 && selected_ < findings) {
    seconds =
        std::max(0.0, SecondsFromTicks(shown_.report.findings[selected_].tick) - kWatchBefore);
  } else if (shown_.lesson && selected_ >= findings && selected_ < Rows()) {
    // A hazard is watched from a little before its onset: what the rider could have seen coming.
    if (const std::optional<int> onset = shown_.lesson->hazards[selected_ - findings].onsetTick)
      seconds = std::max(0.0, SecondsFromTicks(*onset) - kWatchBeforeOnset);
  }
  // What is recorded so far goes to the disk before another program reads it.
  if (session_ && session_->RecordingPath() == shown_.ridePath) session_->FlushNow();
  watcher_({QStringLiteral("--replay"), shown_.ridePath, QStringLiteral("--replay-from"),
            QStringLiteral("%1:%2").arg(shown_.drive).arg(seconds, 0, 'f', 1)});
}

void TReportDesk::RideAgain() {
  if (!window_) return;
  const bool wasOpen = reportOpen_ || historyOpen_;
  pending_.reset();
  pendingTimer_.stop();
  CloseReport();
  CloseHistory();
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
  FollowHold(wasOpen);
  FollowDriveOver();
  window_->SyncView();
}

bool TReportDesk::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const bool repeat = key->isAutoRepeat();
  // The keys of the program's boxes (the key list, the version, the quit question) open them at
  // any time, over a drive's end as over a pause: the report waits or stays under the box.
  if (pending_ || (endReport_ && reportOpen_)) {
    const std::optional<TCommand> command =
        window_ ? window_->Keys().CommandFor(KeyOf(key->key(), key->text())) : std::nullopt;
    if (command == TCommand::KeyList || command == TCommand::Version || command == TCommand::Quit)
      return false;
  }
  // Until the report of a drive just ended is up, no key reaches the ride: the crash sounds and
  // the scene stands as the drive left it.
  if (pending_) return true;
  if (!reportOpen_ && !historyOpen_) {
    if (key->key() == Qt::Key_F3) {
      if (!repeat) ShowCurrentReport();
      return true;
    }
    if (key->key() == Qt::Key_F4) {
      if (!repeat) ShowHistory();
      return true;
    }
    if (key->key() == Qt::Key_R && DriveOver()) {
      if (!repeat) RideAgain();
      return true;
    }
    if (IsLessonsKey(key) && DriveOver()) {
      // The lessons from a drive's end: the start screen anew, and the key goes on to open the
      // list there (the lesson just ridden offers the next).
      if (!repeat) RideAgain();
      return repeat;
    }
    return false;
  }
  // A key held through the drive's end, or pressed as the scene froze, must not close the report
  // before the rider has seen it.
  if (endReport_ && reportOpen_ && endShown_.elapsed() < kEndReportDeafMs) return true;
  // Open, the views take their own keys, and the ride is held. Any other key of the ride closes
  // them and goes on to the ride as before: a rider who rides on needs no Enter first.
  switch (key->key()) {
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
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_F3:
    case Qt::Key_F4:
      break;
    default: {
      if (IsLessonsKey(key) && DriveOver() && !(endReport_ && reportOpen_)) {
        if (!repeat) RideAgain();
        return repeat;
      }
      // The report of a drive's end stays until it is closed with its own keys.
      if (endReport_ && reportOpen_) return true;
      const bool wasOpen = reportOpen_ || historyOpen_;
      CloseReport();
      CloseHistory();
      FollowHold(wasOpen);
      return false;
    }
  }
  switch (key->key()) {
    case Qt::Key_Up:
      if (reportOpen_)
        Select(selected_ - 1);
      else
        SelectDrive(historyRow_ - 1);
      break;
    case Qt::Key_Down:
      if (reportOpen_)
        Select(selected_ + 1);
      else
        SelectDrive(historyRow_ + 1);
      break;
    case Qt::Key_W:
      if (!repeat && reportOpen_) Watch();
      break;
    case Qt::Key_R:
      if (!repeat && reportOpen_) RideAgain();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (repeat) break;
      if (!reportOpen_ && historyRow_ >= 0)
        OpenReport(history_.reports[history_.reports.size() - 1 - historyRow_]);
      else
        CloseTop();
      break;
    case Qt::Key_Escape:
      if (!repeat) CloseTop();
      break;
    default:
      break;
  }
  return true;
}
