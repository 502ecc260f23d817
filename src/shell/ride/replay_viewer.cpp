#include "shell/ride/replay_viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QQmlEngine>
#include <QQuickItem>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <memory>
#include <sstream>

#include "ride/attentive_rider.h"
#include "shell/window/main_window.h"
#include "shell/view/pictures.h"
#include "shell/audio/replay_sound.h"
#include "app/catalogue.h"
#include "app/phases/camera_keys.h"
#include "shell/view/theme.h"
#include "ride/ride_file.h"
#include "sim/mission.h"
#include "sim/units.h"

namespace {

// Timer events a line holds: `tick` and `tick N` (a comment after them allowed); 0 for any other.
long long TimerEventsOf(const std::string& line) {
  std::istringstream in(line.substr(0, line.find('#')));
  std::string word;
  if (!(in >> word) || word != "tick") return 0;
  long long count = 1;
  in >> count;
  return count;
}

// Where the dumps of a ride file's `dump` lines go while it is replayed.
class TNullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

// The character the ride's key handler reads for one of the viewer's camera keys (c, 1, 2).
char32_t CameraCharacter(int qtKey) {
  return qtKey == Qt::Key_C ? U'c' : qtKey == Qt::Key_1 ? U'1' : U'2';
}

// A lesson's replay's own keys: from above, from the other road user's seat, the next hazard.
constexpr int kAboveKey = Qt::Key_B, kSeatKey = Qt::Key_O, kNextHazardKey = Qt::Key_N;
constexpr int kGhostKey = Qt::Key_G;

// The replay positions each drive runs from and to.
std::vector<std::pair<long long, long long>> DriveSpans(const TReplayScript& script) {
  std::vector<std::pair<long long, long long>> spans;
  for (const TReplayScript::TDrive& d : script.drives) spans.emplace_back(d.from, d.to);
  return spans;
}
QString KeyName(int qtKey) { return QKeySequence(qtKey).toString().toLower(); }

constexpr long long kSeekStep = 100;  // 10 s of 100 ms timer events
constexpr double kSlowest = 0.25, kFastest = 8;

}  // namespace

namespace {

std::optional<TReplayScript> LoadChecked(const std::string& path, const std::string& soundBase,
                                         std::string& error) {
  const std::optional<std::string> text = ReadRideText(path, error);
  if (!text) return std::nullopt;
  TReplayScript script;
  for (size_t from = 0; from < text->size();) {
    const size_t end = text->find('\n', from);
    if (end == std::string::npos) {
      // The file ends without the line's end: the program was stopped while writing it (killed,
      // a full disk). What it held of the line may read as another line ("tick 1" of "tick 12"),
      // so the replay ends before it.
      script.note = "the ride file ends in the middle of line " +
                    std::to_string(script.lines.size() + 1) + "; the replay stops before it";
      break;
    }
    script.lines.push_back(WithoutCarriageReturn(text->substr(from, end - from)));
    from = end + 1;
  }
  if (script.lines.empty() || !IsRideFirstLine(script.lines[0])) {
    error =
        std::string("line 1: not a ride file (it does not begin with '") + kRideFirstLine + "')";
    return std::nullopt;
  }
  script.options.soundBase = soundBase;
  // The lessons a ride names are those beside the sounds, as the program reads them.
  script.options.lessonFolder = soundBase + "/lessons";
  // A replay's sessions (this check, the story, each seek, the report card's judge) run the lines
  // and never print `report`: none keeps them for the attentive rider, whose own runs ride the
  // file's lines again (AttentiveRuns).
  script.options.attentive = false;
  long long badLine = 0;
  try {
    ReadRideHeader(script.lines, script.options, badLine);
  } catch (const TTraceLineError& e) {
    error = "line " + std::to_string(badLine) + ": " + e.what();
    return std::nullopt;
  }

  // Once through as the trace tool runs it: a line it would refuse is refused here, and where
  // the drives lie is known before the window opens.
  TTraceSession check(script.options);
  try {
    check.Create();
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  TNullBuffer nothing;
  std::ostream dumps(&nothing);
  bool driving = false;
  for (size_t i = 0; i < script.lines.size(); ++i) {
    try {
      check.CheckDriveMark(script.lines[i]);
      check.Run(script.lines[i], dumps);
    } catch (const std::bad_alloc&) {
      error = "line " + std::to_string(i + 1) + ": out of memory";
      return std::nullopt;
    } catch (const std::exception& e) {
      error = "line " + std::to_string(i + 1) + ": " + e.what();
      return std::nullopt;
    }
    script.timerEvents.push_back(TimerEventsOf(script.lines[i]));
    script.length += script.timerEvents.back();
    const bool now = check.Form().tickTimer.Enabled;
    if (now && !driving)
      script.drives.push_back({script.length, script.length, check.Form().MissionMode});
    if (driving || now) script.drives.back().to = script.length;
    driving = now;
  }
  return script;
}

}  // namespace

std::optional<TReplayScript> LoadReplayScript(const std::string& path, const std::string& soundBase,
                                              std::string& error) {
  // Whatever stops the reading on the way (out of memory) refuses the file like a bad line: the
  // caller says why and exits 2, never aborts.
  try {
    return LoadChecked(path, soundBase, error);
  } catch (const std::bad_alloc&) {
    error = "out of memory reading the ride file";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

TReplay::TReplay(TReplayScript script)
    : script_(std::move(script)),
      story_(CollectLessonStory(script_.lines, script_.timerEvents, script_.options)) {
  if (!story_.Empty())
    AddAttentiveRiders(story_, script_.lines, script_.options, DriveSpans(script_));
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TReplay::OnTimer);
  seekTimer_.setSingleShot(true);
  seekTimer_.setInterval(0);
  connect(&seekTimer_, &QTimer::timeout, this, &TReplay::RunPendingSeek);
  Restart();
}

// A fresh core in the same place: the window keeps showing the same form object.
void TReplay::Restart() {
  session_.reset();
  session_.emplace(script_.options);
  session_->Create();
  line_ = 0;
  doneInLine_ = 0;
  position_ = 0;
  RunLinesUpToTheNextTimerEvent();
}

// Keys, replies and choices take effect as soon as the timer event before them has run: the
// moment a position shows is everything up to its next timer event.
void TReplay::RunLinesUpToTheNextTimerEvent() {
  TNullBuffer nothing;
  std::ostream dumps(&nothing);
  while (line_ < script_.lines.size() && script_.timerEvents[line_] == 0) {
    try {
      session_->Run(script_.lines[line_], dumps);
    } catch (const std::exception&) {
      // Checked when the file was loaded; nothing to do here.
    }
    ++line_;
  }
}

bool TReplay::Step() {
  if (line_ >= script_.lines.size()) return false;
  TNullBuffer nothing;
  std::ostream dumps(&nothing);
  session_->Run("tick", dumps);
  ++position_;
  if (++doneInLine_ == script_.timerEvents[line_]) {
    ++line_;
    doneInLine_ = 0;
    RunLinesUpToTheNextTimerEvent();
  }
  return true;
}

void TReplay::Aim(long long target) {
  aim_ = std::clamp<long long>(target, 0, script_.length);
  if (!seekTimer_.isActive()) seekTimer_.start();
}

void TReplay::RunPendingSeek() {
  seekTimer_.stop();
  if (!aim_) return;
  const long long target = *aim_;
  aim_.reset();
  SeekTo(target);
}

void TReplay::SeekTo(long long target) {
  target = std::clamp<long long>(target, 0, script_.length);
  aim_.reset();
  ++seeksRun_;
  Restart();
  TNullBuffer nothing;
  std::ostream dumps(&nothing);
  // Whole runs of timer events at once: an hour of them is a fraction of a second.
  while (position_ < target && line_ < script_.lines.size()) {
    const long long run = std::min(script_.timerEvents[line_] - doneInLine_, target - position_);
    session_->Run("tick " + std::to_string(run), dumps);
    position_ += run;
    doneInLine_ += run;
    if (doneInLine_ == script_.timerEvents[line_]) {
      ++line_;
      doneInLine_ = 0;
      RunLinesUpToTheNextTimerEvent();
    }
  }
  ApplyCamera();
  Show(/*cut=*/true);
}

// The viewer's camera, set as the ride's own camera keys set it but without a word in the status
// line. Only the camera, the sky that hangs in its sight and the mirror masks follow it: the ride
// itself goes on as recorded.
void TReplay::ApplyCamera() {
  if (!camera_) return;
  TForm1& f = Form();
  ShowCamera(f, *camera_);
  f.PlaceCamera();
  f.PlaceSkyAndLight();
}

void TReplay::Show(bool cut) {
  if (!window_) return;
  // The replay's own views are written before the pass that shows them, and glide with it.
  if (!story_.Empty()) views_.Show(view_, position_, *session_, cut);
  if (cut && window_->View().Smoothing()) {
    // A new smoother starts from the poses as they are: nothing glides from the old moment.
    window_->View().EnableSmoothing(0.1 / speed_);
  }
  window_->SyncView(cut ? TSyncCause::Event : TSyncCause::Tick);
  UpdateBar();
  FollowSound();
}

void TReplay::FollowSound() {
  if (sound_) sound_->Follow(Form(), !paused_ && speed_ == 1);
}

void TReplay::OnTimer() {
  if (aim_) {
    // Played on from where the seek aims, not from the moment before it.
    RunPendingSeek();
    return;
  }
  if (!Step()) {
    SetPaused(true);
    return;
  }
  ApplyCamera();
  Show(/*cut=*/false);
  if (position_ >= script_.length) SetPaused(true);
}

void TReplay::SetSpeed(double speed) {
  speed_ = std::clamp(speed, kSlowest, kFastest);
  FollowSound();
  timer_.setInterval(static_cast<int>(100 / speed_));
  // The glide between two timer events lasts as long as one now does.
  if (window_ && window_->View().Smoothing()) window_->View().EnableSmoothing(0.1 / speed_);
  UpdateBar();
}

void TReplay::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    timer_.stop();
  else if (window_)
    timer_.start(static_cast<int>(100 / speed_));
  UpdateBar();
  FollowSound();
}

void TReplay::Press(int key) {
  switch (key) {
    case Qt::Key_Space:
      // At the end, playing again starts from the beginning.
      if (paused_ && Aimed() >= script_.length) Aim(0);
      SetPaused(!paused_);
      break;
    case Qt::Key_Left:
      Aim(Aimed() - kSeekStep);
      break;
    case Qt::Key_Right:
      Aim(Aimed() + kSeekStep);
      break;
    case Qt::Key_Up:
      SetSpeed(speed_ * 2);
      break;
    case Qt::Key_Down:
      SetSpeed(speed_ / 2);
      break;
    case Qt::Key_Home:
      Aim(0);
      break;
    case Qt::Key_C:
    case Qt::Key_1:
    case Qt::Key_2:
      // The ride's own camera keys: c turns from the camera that shows.
      camera_ = CameraForKey(CameraCharacter(key), Form().CameraMode());
      view_ = TReplayView::Rider;
      ApplyCamera();
      Show(/*cut=*/true);
      break;
    case kAboveKey:
      SetView(view_ == TReplayView::Above ? TReplayView::Rider : TReplayView::Above);
      break;
    case kSeatKey:
      SetView(view_ == TReplayView::Seat ? TReplayView::Rider : TReplayView::Seat);
      break;
    case kGhostKey:
      if (story_.Empty()) break;
      views_.ShowGhost(!views_.GhostShown());
      Show(/*cut=*/true);
      break;
    case kNextHazardKey:
      // To the next hazard's onset after the moment aimed at, as the other seeks go.
      for (const THazardStory& h : story_.hazards)
        if (h.onset && *h.onset > Aimed()) {
          Aim(*h.onset);
          break;
        }
      break;
    case Qt::Key_Escape:
      QCoreApplication::quit();
      break;
    default:
      break;
  }
}

void TReplay::SetView(TReplayView view) {
  if (story_.Empty()) return;
  view_ = view;
  Show(/*cut=*/true);
}

bool TReplay::eventFilter(QObject* watched, QEvent* event) {
  // Keys steer the replay, never the ride: none reaches the form.
  if (event->type() == QEvent::KeyPress) {
    Press(static_cast<QKeyEvent*>(event)->key());
    return true;
  }
  if (event->type() == QEvent::KeyRelease) return true;
  return QObject::eventFilter(watched, event);
}

void TReplay::Attach(TMainWindow& window, TReplaySound* sound) {
  window_ = &window;
  sound_ = sound;
  // The session stays at one address through seeks, and so do its lesson and its course.
  window.ShowLesson(&session_->Lesson());
  window.ShowCourse(&session_->Course());
  window.installEventFilter(this);
  RegisterReplayTypes();
  if (QQuickItem* bar =
          window.AddView(QStringLiteral("qrc:/qml/ReplayBar.qml"), "the replay bar")) {
    // Along the bottom of the window's view area: the 3-D view's own item moves for the mirrors.
    bar->setX(100);
    bar->setWidth(600);
    bar->setY(450 - bar->height());
    bar_ = bar->findChild<TReplayBarModel*>();
  }
  if (bar_) {
    std::vector<TReplayBarModel::TDrive> drives;
    for (const auto& d : script_.drives)
      drives.push_back({SecondsFromTicks(d.from), SecondsFromTicks(d.to)});
    bar_->SetDrives(std::move(drives));
    ShowLessonOnBar();
  }
  if (!story_.Empty()) views_.Attach(window);
  Show(/*cut=*/true);
  SetSpeed(1);
  SetPaused(script_.length == 0);
}

void TReplay::ShowLessonOnBar() {
  // In the language the form speaks at the moment shown, and of the lesson ridden then (a course
  // rides several): told again when either changes.
  const THazardStory* shown = views_.HazardAt(position_);
  if (!shown) return;
  const bool english = Form().English();
  if (barTold_ && barTold_->first == english && barTold_->second == shown->part) return;
  barTold_ = {english, shown->part};
  std::vector<TReplayBarModel::TMoment> moments;
  QVariantList legend;
  const auto entry = [&](const TTextPair& text, const char* colour,
                         const std::optional<long long>& at = std::nullopt, int number = 0) {
    QString line = QString::fromUtf8(Text(text, english));
    if (at)
      line =
          line.arg(TReplayBarModel::Clock(SecondsFromTicks(static_cast<double>(*at)))).arg(number);
    legend.push_back(QVariantMap{{QStringLiteral("text"), line},
                                 {QStringLiteral("colour"), QString::fromLatin1(colour)}});
  };
  int number = 0;
  for (const THazardStory& h : story_.hazards) {
    ++number;
    // The track shows every hazard's timing; the legend only the marks on the road now.
    for (const auto& [at, colour] :
         {std::pair{h.onset, theme::kReplayOnset}, std::pair{h.visible, theme::kReplaySeen},
          std::pair{h.reaction, theme::kReplayReaction}})
      if (at) moments.push_back({SecondsFromTicks(static_cast<double>(*at)), colour});
    if (h.part != shown->part) continue;
    entry(texts::replay::kOnset, theme::kReplayOnset, h.onset, number);
    if (h.visible) entry(texts::replay::kSeen, theme::kReplaySeen, h.visible, number);
    if (h.reaction) entry(texts::replay::kReaction, theme::kReplayReaction, h.reaction, number);
    if (h.lastBrake) entry(texts::replay::kLastBrake, theme::kReplayLastBrake, h.lastBrake, number);
    if (h.stop)
      entry(h.contact ? texts::replay::kContact : texts::replay::kStop,
            h.contact ? theme::kReplayContact : theme::kReplayStop, h.stop, number);
    if (!h.ghost.empty() && h.attentiveGapMetres) {
      const QString reaction = QString::number(kAttentiveReactionTicks * kMsPerTick / 1000, 'f', 1);
      const bool meets = *h.attentiveGapMetres <= 0;
      QString line = QString::fromUtf8(
                         Text(meets ? texts::replay::kGhostMeets : texts::replay::kGhost, english))
                         .arg(reaction);
      if (!meets) line = line.arg(*h.attentiveGapMetres, 0, 'f', 1);
      legend.push_back(
          QVariantMap{{QStringLiteral("text"), line},
                      {QStringLiteral("colour"), QString::fromLatin1(theme::kReplayGhost)}});
    }
  }
  entry(texts::replay::kSightBlocked, theme::kReplayBlocked);
  entry(texts::replay::kSightClear, theme::kReplaySeen);
  entry(texts::replay::kActorPath, theme::kReplayActorPath);
  entry(texts::replay::kConflict, theme::kReplayConflict);
  const QString keys =
      QString::fromUtf8(Text(texts::replay::kKeys, english))
          .arg(KeyName(kAboveKey), KeyName(kSeatKey), KeyName(kNextHazardKey), KeyName(kGhostKey));
  bar_->SetLesson(QString::fromStdString(shown->lessonTitle.In(english)), keys, std::move(moments),
                  std::move(legend));
}

void TReplay::UpdateBar() {
  if (!bar_) return;
  ShowLessonOnBar();
  QString text = QStringLiteral("no drive");
  for (size_t i = 0; i < script_.drives.size(); ++i) {
    const auto& d = script_.drives[i];
    if (position_ < d.from) break;
    const bool in = position_ <= d.to && Form().tickTimer.Enabled;
    text = QStringLiteral("drive %1 of %2, %3%4")
               .arg(i + 1)
               .arg(script_.drives.size())
               .arg(TestDriveRules(d.mission) ? QStringLiteral("Test Drive")
                                              : QStringLiteral("Real Drive"))
               .arg(in ? QString() : QStringLiteral(" (ended)"));
  }
  if (script_.drives.empty()) text = QStringLiteral("no drive");
  bar_->Show({SecondsFromTicks(position_), SecondsFromTicks(script_.length), speed_, paused_, text,
              view_ == TReplayView::Above});
}

long long ReplayPositionOf(const std::vector<TReplayScript::TDrive>& drives, int drive,
                           double seconds) {
  if (drives.empty()) return 0;
  const auto& d =
      drives[static_cast<size_t>(std::clamp(drive, 1, static_cast<int>(drives.size())) - 1)];
  return std::clamp(d.from + static_cast<long long>(std::llround(seconds * kTicksPerSecond)),
                    d.from, d.to);
}
