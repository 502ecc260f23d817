#include "report/judge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numbers>

#include "app/catalogue.h"
#include "app/form.h"
#include "app/phases/colliders.h"
#include "platform/json_line.h"
#include "sim/mission.h"
#include "sim/units.h"
#include "world/scenery.h"
#include "world/world_motion.h"

namespace {

constexpr double kScooterZ = -5;              // the scooter never leaves it
constexpr double kMainStreetHalfWidth = 1.5;  // the road is 3 wide
constexpr int kTurnWindow = 80;               // 8 s
constexpr double kTurnDegrees = 60;
constexpr int kSignalBefore = 30;        // 3 s
constexpr int kSignalAfterTurn = 100;    // 10 s
constexpr int kSignalWithoutTurn = 150;  // 15 s
constexpr int kTurnEndsAfter = 10;       // 1 s without turning on
// The ticks of headings and signals a turn is judged by: the turn's window, and the signal
// before the turn's earliest start. Twice as many are kept before the older half goes.
constexpr int kHistoryTicks = kTurnWindow + kSignalBefore + 1;

// What Format writes into, with the terminating zero: a longer text is cut.
constexpr std::size_t kFormatBytes = 160;

std::string Format(const char* format, double a, double b = 0) {
  char text[kFormatBytes];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// A figure of the line, to a tenth, under its key: as Format has always written it with its key
// (",\"key\":%.1f"), and cut where Format's text is.
void AddFigure(nlohmann::ordered_json& object, const std::string& key, double value) {
  const std::size_t keyChars = key.size() + 4;  // the comma, the quotes and the colon
  object[key] = Figure(value, 1, kFormatBytes - 1 - keyChars);
}

}  // namespace

namespace {

constexpr TRuleInfo kRules[] = {
    {TRule::Speeding, "speeding", 10, "Speeding", "速度超過",
     "A moped (up to 50 cc) may never ride faster than 30 km/h, even where a higher limit is "
     "posted. The faster you ride, the longer you need to stop, and others misjudge how fast you "
     "come.",
     "原付（50cc以下）の最高速度は、標識でより高い制限が示されていても時速30kmです。"
     "速度が上がるほど止まるまでの距離が伸び、周りの人も近づく速さを見誤ります。"},
    {TRule::NoStop, "no_stop", 20, "No stop at the stop marking", "一時不停止",
     "At a stop marking, come to a full stop before the line and look both ways. Rolling through "
     "leaves no time to see traffic on the cross street.",
     "一時停止の標示がある所では、停止線の手前で完全に止まり、左右を確かめます。"
     "止まらずに進むと、交差する道の車に気づく時間がありません。"},
    {TRule::NoSignal, "no_signal", 10, "Turn without a signal", "合図なしの右左折",
     "Signal a turn for 3 seconds (about 30 m) before you begin it, so that everyone around knows "
     "which way you will go.",
     "曲がるときは、曲がり始める3秒前（約30m手前）から合図を出し、"
     "進む方向を周りに知らせます。"},
    {TRule::SignalLeftOn, "signal_left_on", 5, "Signal left on", "合図の出しっぱなし",
     "Switch the turn signal off once the turn is done. A signal left on tells others you are "
     "about to turn when you are not.",
     "曲がり終えたら合図を止めます。出したままの合図は、曲がらないのに曲がると"
     "周りに思わせます。"},
    {TRule::Collision, "collision", 30, "Collision", "衝突",
     "You hit something. Keep a safe distance from buildings, trees and vehicles, and slow down "
     "where the way is narrow.",
     "物にぶつかりました。建物や木、車とは十分な間隔をとり、狭い所では速度を落とします。"},
    {TRule::Fall, "fall", 40, "Fall", "転倒",
     "The scooter fell: it leaned further than the tyres can hold. Slow down before a bend "
     "instead of turning sharply at speed.",
     "スクータが転倒しました。タイヤが支えられる以上に傾きました。"
     "速いまま急に曲がらず、曲がる前に減速します。"},
};

// The table is read by a rule's place in it.
constexpr bool InTheOrderOfTheRules() {
  for (size_t i = 0; i < std::size(kRules); ++i)
    if (static_cast<size_t>(kRules[i].rule) != i) return false;
  return std::size(kRules) == static_cast<size_t>(TRule::Fall) + 1;
}
static_assert(InTheOrderOfTheRules());

}  // namespace

std::span<const TRuleInfo> Rules() { return kRules; }

const TRuleInfo& RuleInfo(TRule rule) { return kRules[static_cast<size_t>(rule)]; }

const char* RuleId(TRule rule) { return RuleInfo(rule).id; }

std::optional<TRule> RuleOfId(std::string_view id) {
  for (const TRuleInfo& r : kRules)
    if (id == r.id) return r.rule;
  return std::nullopt;
}

int Deduction(TRule rule) { return RuleInfo(rule).deduction; }

std::string RuleTitle(TRule rule, bool english) {
  return english ? RuleInfo(rule).titleEnglish : RuleInfo(rule).titleJapanese;
}

std::string Explanation(TRule rule, bool english) {
  return english ? RuleInfo(rule).explanationEnglish : RuleInfo(rule).explanationJapanese;
}

char GradeOf(int score) {
  for (const TGradeBand& band : kGradeBands)
    if (score >= band.from) return band.grade;
  return kGradeBands.back().grade;
}

int TDriveReport::Score() const {
  int score = kFullScore;
  for (const TFinding& f : findings) score -= Deduction(f.rule);
  return std::max(score, 0);
}

char TDriveReport::Grade() const { return GradeOf(Score()); }

nlohmann::ordered_json TDriveReport::Document(bool english) const {
  nlohmann::ordered_json line;
  line["ticks"] = ticks;
  AddFigure(line, "seconds", seconds);
  AddFigure(line, "distance_m", distanceMetres);
  AddFigure(line, "top_kmh", topKmh);
  AddFigure(line, "mean_kmh", meanKmh);
  line["score"] = Score();
  line["grade"] = std::string(1, Grade());
  // The rules the drive was judged by, named as their mission: a mode past the Real Drive's
  // keeps its rules, and the line has always named every other mode the Test Drive.
  line["mission"] =
      std::string(MissionName(RealDriveRules(mission) ? TMission::RealDrive : TMission::TestDrive));
  line["ended"] = ended;
  nlohmann::ordered_json& found = line["findings"] = nlohmann::ordered_json::array();
  for (const TFinding& f : findings) {
    nlohmann::ordered_json& finding = found.emplace_back();
    finding["rule"] = RuleId(f.rule);
    finding["tick"] = f.tick;
    AddFigure(finding, "seconds", SecondsFromTicks(f.tick));
    finding["deduction"] = Deduction(f.rule);
    finding["text"] = english ? f.detailsEnglish : f.detailsJapanese;
    finding["explanation"] = Explanation(f.rule, english);
  }
  return line;
}

std::string TDriveReport::Json(bool english) const { return OneLineJson(Document(english)); }

// The order matters. A tick is judged before the end of the drive is looked for, so the tick that
// brings a fall still counts. The engine start is taken from the change of the ignition, so a
// drive that ended with the engine running is not followed by another until the ignition has been
// off.
void TDriveJudge::Observe(const TForm1& form, bool tick) {
  if (!driving_ && form.gbIgnition && !wasIgnition_) StartDrive(form);
  if (driving_ && tick) Tick(form);
  if (driving_) {
    // Ended by the engine stop, or by the fall or a Real Drive collision (the ticks stopped with
    // the engine running).
    if (!form.gbIgnition || !form.tickTimer.Enabled) EndDrive(tick_);
  }
  wasIgnition_ = form.gbIgnition;
}

void TDriveJudge::StartDrive(const TForm1& form) {
  drives_.emplace_back();
  drives_.back().mission = form.MissionMode;
  driving_ = true;
  tick_ = 0;
  haveMarking_ = false;
  standstill_.Reset();
  speeding_ = false;
  lastHit_.reset();
  fallen_ = form.gbGameOver;
  pathX_ = pathZ_ = 0;
  historyFrom_ = 0;
  turned_.assign(1, form.scooterBody.RotationAngle.Y());
  turnSign_ = 0;
  turnSearchFrom_ = 0;
  for (const bool right : {false, true}) {
    const bool on = right ? form.gbWinkerR : form.gbWinkerL;
    signals_[right] = TSignalWatch{{on}, on ? 0 : -1};
  }
}

TFinding TDriveJudge::OpenSpeeding(int tick) const {
  const double seconds = SecondsFromTicks(tick - speedingFrom_);
  return TFinding{TRule::Speeding, speedingFrom_,
                  Format("top %.0f km/h for %.1f s", speedingTop_, seconds),
                  Format("最高 時速%.0fkm、%.1f秒間", speedingTop_, seconds)};
}

std::optional<TDriveReport> TDriveJudge::Report() const {
  if (drives_.empty()) return std::nullopt;
  // A copy, so the open stretch is added for the caller alone and is not recorded a second time
  // when it really closes.
  TDriveReport report = drives_.back();
  if (driving_ && speeding_) report.findings.push_back(OpenSpeeding(tick_));
  return report;
}

void TDriveJudge::EndDrive(int tick) {
  TDriveReport& d = drives_.back();
  if (speeding_) {
    d.findings.push_back(OpenSpeeding(tick));
    speeding_ = false;
  }
  d.ended = true;
  driving_ = false;
}

void TDriveJudge::AddCollision(const std::string& english, const std::string& japanese) {
  // Also accepted just after the drive has ended, because the tick that was observed may have
  // ended it; `tick_` keeps its value until the next start.
  if (!drives_.empty()) Add(TRule::Collision, tick_, english, japanese);
}

// Needs at least one drive in `drives_`.
void TDriveJudge::Add(TRule rule, int tick, std::string english, std::string japanese) {
  drives_.back().findings.push_back(TFinding{rule, tick, std::move(english), std::move(japanese)});
}

void TDriveJudge::Tick(const TForm1& form) {
  TDriveReport& d = drives_.back();
  ++tick_;
  const double v = form.gdAcceleration;
  const double kmh = KmhFromUnitsPerTick(v);
  const double heading = form.scooterBody.RotationAngle.Y();

  // The path over the ground, and the figures of the drive.
  const double radians = heading * std::numbers::pi / 180;
  TTelemetry t;
  t.tick = tick_;
  t.kmh = kmh;
  t.heading = heading;
  t.lean = form.giRequiredLean;
  t.throttle = form.giAcceleration;
  t.brake = form.giBrake;
  t.signalLeft = form.gbWinkerL;
  t.signalRight = form.gbWinkerR;
  t.x = pathX_ += MetresFromUnits(std::sin(radians) * v);
  t.z = pathZ_ += MetresFromUnits(std::cos(radians) * v);
  if (keepTelemetry_) d.telemetry.push_back(t);
  d.ticks = tick_;
  d.seconds = SecondsFromTicks(tick_);
  d.distanceMetres += MetresFromUnits(v);
  d.topKmh = std::max(d.topKmh, kmh);
  d.meanKmh = KmhFromUnitsPerTick(UnitsFromMetres(d.distanceMetres)) / tick_;

  // Speeding: one finding a stretch above the limit.
  if (Speeding(kmh)) {
    if (!speeding_) {
      speeding_ = true;
      speedingFrom_ = tick_;
      speedingTop_ = kmh;
    }
    speedingTop_ = std::max(speedingTop_, kmh);
  } else if (speeding_) {
    d.findings.push_back(OpenSpeeding(tick_));
    speeding_ = false;
  }

  // The stop marking passing under the scooter along the main street. The world moves every
  // object by the same step; a marking that moved otherwise was placed anew by the town (a jump,
  // not a crossing).
  standstill_.Tick(v);
  const double markingZ = form.stopMarking.Position.Z, markingX = form.stopMarking.Position.X;
  if (haveMarking_) {
    const TDisplacement scooter = Displacement(heading, v, form.gdPi);
    const double stepZ = -scooter.dz, stepX = -scooter.dx;
    const bool jumped = std::abs(markingZ - lastMarkingZ_ - stepZ) > 0.01 ||
                        std::abs(markingX - lastMarkingX_ - stepX) > 0.01;
    const bool passed = (lastMarkingZ_ > kScooterZ && markingZ <= kScooterZ) ||
                        (lastMarkingZ_ < kScooterZ && markingZ >= kScooterZ);
    const bool crossed = !jumped && passed && std::abs(markingX) <= kMainStreetHalfWidth;
    if (crossed) d.crossings.push_back(tick_);
    if (crossed && !standstill_.StoppedInTime())
      Add(TRule::NoStop, tick_, Format("crossed at %.0f km/h without stopping", kmh),
          Format("止まらずに時速%.0fkmで通過", kmh));
  }
  lastMarkingZ_ = markingZ;
  lastMarkingX_ = markingX;
  haveMarking_ = true;

  // Each collision once, for as long as the scooter touches the same thing.
  const std::optional<TMsg> hit = FirstCollision(form);
  if (hit && hit != lastHit_) Add(TRule::Collision, tick_, Text(*hit, true), Text(*hit, false));
  lastHit_ = hit;

  if (form.gbGameOver && !fallen_)
    Add(TRule::Fall, tick_, Text(TMsg::Fallen, true), Text(TMsg::Fallen, false));
  fallen_ = form.gbGameOver;

  JudgeTurns(form);
}

void TDriveJudge::JudgeTurns(const TForm1& form) {
  const double heading = form.scooterBody.RotationAngle.Y();
  // Unwrapped: the change from the last tick taken the short way round.
  const double last = turned_.back();
  double lastHeading = std::fmod(last, 360.0);
  if (lastHeading < 0) lastHeading += 360;
  double change = heading - lastHeading;
  if (change > 180) change -= 360;
  if (change <= -180) change += 360;
  turned_.push_back(last + change);
  const int now = historyFrom_ + static_cast<int>(turned_.size()) - 1;

  // The signals switched on and off.
  for (const bool right : {false, true}) {
    TSignalWatch& s = signals_[right];
    const bool on = right ? form.gbWinkerR : form.gbWinkerL;
    s.on.push_back(on);
    if (on && s.onFrom < 0) {
      s = TSignalWatch{std::move(s.on), now};
    } else if (!on) {
      s.onFrom = -1;
    }
  }
  if (turned_.size() > 2 * kHistoryTicks) {
    const auto older = static_cast<std::ptrdiff_t>(turned_.size() - kHistoryTicks);
    turned_.erase(turned_.begin(), turned_.begin() + older);
    for (TSignalWatch& s : signals_) s.on.erase(s.on.begin(), s.on.begin() + older);
    historyFrom_ += static_cast<int>(older);
  }

  if (turnSign_ == 0) {
    // A turn: 60 degrees or more one way within 8 s; it began where the heading stood furthest
    // the other way in that time. A turn begins after the one before it ended.
    const int from = std::max(turnSearchFrom_, now - kTurnWindow);
    int low = from, high = from;
    for (int i = from; i <= now; ++i) {
      if (Turned(i) <= Turned(low)) low = i;
      if (Turned(i) >= Turned(high)) high = i;
    }
    int sign = 0, began = 0;
    if (Turned(now) - Turned(low) >= kTurnDegrees) {
      sign = 1;
      began = low;
    } else if (Turned(high) - Turned(now) >= kTurnDegrees) {
      sign = -1;
      began = high;
    }
    if (sign != 0) {
      turnSign_ = sign;
      turnLastMoving_ = now;
      drives_.back().turns.push_back({began, -1, sign});
      TSignalWatch& s = signals_[sign > 0];
      // That side's signal on through the 3 s before the turn began.
      bool signalled = began >= kSignalBefore;
      for (int i = std::max(0, began - kSignalBefore); i < began && signalled; ++i)
        signalled = SignalWasOn(sign > 0, i);
      if (!signalled)
        Add(TRule::NoSignal, began,
            sign > 0 ? "right turn without the right signal" : "left turn without the left signal",
            sign > 0 ? "右折に右の合図なし" : "左折に左の合図なし");
      if (s.onFrom >= 0) s.used = true;
    }
  } else {
    if ((Turned(now) - Turned(now - 1)) * turnSign_ >= 0.5) turnLastMoving_ = now;
    if (now - turnLastMoving_ >= kTurnEndsAfter) {
      TSignalWatch& s = signals_[turnSign_ > 0];
      if (s.used) s.turnEnded = turnLastMoving_;
      drives_.back().turns.back().ended = turnLastMoving_;
      turnSign_ = 0;
      turnSearchFrom_ = turnLastMoving_;
    }
  }

  // A signal left on: 10 s after the turn it announced ended, or 15 s without any turn.
  for (const bool right : {false, true}) {
    TSignalWatch& s = signals_[right];
    if (s.onFrom < 0 || s.reported) continue;
    const bool turning = turnSign_ == (right ? 1 : -1);
    const bool late = s.used ? (s.turnEnded >= 0 && now - s.turnEnded >= kSignalAfterTurn)
                             : (!turning && now - s.onFrom >= kSignalWithoutTurn);
    if (!late) continue;
    s.reported = true;
    Add(TRule::SignalLeftOn, now, right ? "right signal left on" : "left signal left on",
        right ? "右の合図が出たまま" : "左の合図が出たまま");
  }
}
