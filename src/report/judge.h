// The ride report: each drive judged by the rules a learner on a 50 cc moped in Japan must keep.
// The judge only watches: it reads the form after every tick and key and changes nothing of the
// ride. A drive runs from the engine start to the engine stop, the fall, or a collision that ends a
// Real Drive.
//
// Units: the scene's, converted by sim/units.h.
#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalogue.h"
#include "sim/mission.h"
#include "world/scenery.h"

class TForm1;

enum class TRule { Speeding, NoStop, NoSignal, SignalLeftOn, Collision, Fall };

struct TFinding {
  TRule rule;
  int tick = 0;  // the drive's tick at which it happened (the stretch's or the turn's start)
  // What was seen, in figures: a speeding stretch's top speed and length, the side of a turn,
  // the speed at the marking, what was hit.
  std::string detailsEnglish, detailsJapanese;
};

// One tick of the drive as the report's chart and map show it.
struct TTelemetry {
  int tick = 0;
  double kmh = 0;
  double heading = 0;  // degrees, [0, 360)
  int lean = 0;
  int throttle = 0, brake = 0;
  bool signalLeft = false, signalRight = false;
  double x = 0, z = 0;  // the scooter's path over the ground, in metres from the start
};

// Each rule as the judge, the report, its file and its view all read it: the id the JSON and the
// report files name it by, the points it costs, what it is called and why it matters, for a
// learner.
struct TRuleInfo {
  TRule rule;
  const char* id;
  int deduction;
  const char *titleEnglish, *titleJapanese;
  const char *explanationEnglish, *explanationJapanese;
};
// Every rule, in the order of TRule.
std::span<const TRuleInfo> Rules();
const TRuleInfo& RuleInfo(TRule rule);
const char* RuleId(TRule rule);
// The rule of that id; none for an id no rule has.
std::optional<TRule> RuleOfId(std::string_view id);
int Deduction(TRule rule);
std::string RuleTitle(TRule rule, bool english);
std::string Explanation(TRule rule, bool english);

// A moped's limit is 30 km/h; the judge counts speeding only above 31, leaving 1 for the
// speedometer.
inline constexpr double kPostedLimitKmh = 30;
inline constexpr double kSpeedLimitKmh = kPostedLimitKmh + 1;
inline constexpr bool Speeding(double kmh) { return kmh > kSpeedLimitKmh; }

// A drive starts with full marks and loses each finding's deduction. The grades from the best
// down: each from its `from` up to the better one's, A up to the full marks.
inline constexpr int kFullScore = 100;
struct TGradeBand {
  char grade;
  int from;
};
inline constexpr std::array<TGradeBand, 5> kGradeBands{
    {{'A', 90}, {'B', 75}, {'C', 60}, {'D', 40}, {'E', 0}}};
char GradeOf(int score);

struct TDriveReport {
  int ticks = 0;
  double seconds = 0;
  double distanceMetres = 0;
  double topKmh = 0;
  double meanKmh = 0;
  int mission = ModeOf(TMission::TestDrive);  // the form's MissionMode (sim/mission.h)
  bool ended = false;
  std::vector<TFinding> findings;
  std::vector<TTelemetry> telemetry;
  // For the map: the ticks at which the stop marking passed under the scooter along the main
  // street (stopped or not), and each turn (right +1, left -1) from its start to its end (-1 while
  // it goes on). Not in the one-line JSON.
  std::vector<int> crossings;
  struct TTurn {
    int began = 0, ended = -1, sign = 0;
  };
  std::vector<TTurn> turns;

  int Score() const;   // the full score minus the deductions, not below 0
  char Grade() const;  // by kGradeBands
  // One line of JSON: ticks, seconds, distance_m, top_kmh, mean_kmh, score, grade, mission, ended
  // and the findings (rule, tick, text in the language asked for); written by OneLineJson
  // (platform/json_line.h).
  std::string Json(bool english) const;
  // The same as a document, for more fields to be added to it (a lesson's) before it is written.
  nlohmann::ordered_json Document(bool english) const;
};

class TDriveJudge {
 public:
  // Without `keepTelemetry` each drive's `telemetry` stays empty: a judge that only ever gives the
  // one-line JSON (the trace tool's `report`) then holds no row a tick, and a ride of a day costs
  // it no more memory than one of a minute.
  explicit TDriveJudge(bool keepTelemetry = true) : keepTelemetry_(keepTelemetry) {}

  // After every key the form handled, and after every tick (`tick` true).
  void Observe(const TForm1& form, bool tick);
  // The drive going on, or the last one when none is; nullptr before the first engine start.
  const TDriveReport* Current() const { return drives_.empty() ? nullptr : &drives_.back(); }
  const std::vector<TDriveReport>& Drives() const { return drives_; }
  // The drive going on (or the last) as it would be judged if it ended now: a stretch above the
  // limit that is still going on counts. Empty before the first engine start.
  std::optional<TDriveReport> Report() const;
  // A collision the form's own test does not see (a lesson's actor), in the tick just observed.
  void AddCollision(const std::string& english, const std::string& japanese);

 private:
  void StartDrive(const TForm1& form);
  void EndDrive(int tick);
  TFinding OpenSpeeding(int tick) const;
  void Tick(const TForm1& form);
  void JudgeTurns(const TForm1& form);
  void Add(TRule rule, int tick, std::string english, std::string japanese);
  // The turns' and signals' look-back, by the drive's tick.
  double Turned(int tick) const { return turned_[static_cast<size_t>(tick - historyFrom_)]; }
  bool SignalWasOn(const bool right, int tick) const {
    return signals_[right].on[static_cast<size_t>(tick - historyFrom_)];
  }

  bool keepTelemetry_ = true;
  std::vector<TDriveReport> drives_;
  bool driving_ = false;
  bool wasIgnition_ = false;
  // Per drive.
  int tick_ = 0;
  double lastMarkingZ_ = 0, lastMarkingX_ = 0;
  bool haveMarking_ = false;
  TStandstillWatch standstill_;
  bool speeding_ = false;
  int speedingFrom_ = 0;
  double speedingTop_ = 0;
  std::optional<TMsg> lastHit_;  // what the scooter touched after the last tick
  bool fallen_ = false;
  double pathX_ = 0, pathZ_ = 0;  // where the path over the ground has come to, in metres
  // Headings of the drive, unwrapped (degrees, turning right counts up), one a tick, and with them
  // each signal's state: only as far back as a turn and its signal are looked for, from the
  // drive's tick `historyFrom_` on.
  int historyFrom_ = 0;
  std::vector<double> turned_;
  // The turn under way: its direction (+1 right, -1 left, 0 none) and when it last turned on.
  int turnSign_ = 0;
  int turnLastMoving_ = 0;
  int turnSearchFrom_ = 0;  // where the last turn ended
  // Each turn signal: left, then right.
  struct TSignalWatch {
    std::vector<bool> on;  // at each tick
    int onFrom = -1;       // since when it is on; -1 while off
    bool used = false;     // a turn its way came while it was on
    int turnEnded = -1;    // when that turn ended
    bool reported = false;
  };
  TSignalWatch signals_[2];
};
