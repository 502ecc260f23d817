// Every text the rider sees, in English and Japanese. The hidden text `languageSwitch` picks the
// language: exactly "0" is English, anything else Japanese. Writers test it afresh for every text.
// The form's own texts are numbered (TMsg); the texts the program shows around the form (the
// panel's notes, the lessons, the report, the settings) follow below, one pair each, grouped by
// where they are shown. A text that names a key the rider may change has a placeholder for the
// key's name, which its writer takes from the key map.
#pragma once

#include <string>
#include <vector>

enum class TMsg {
  Caption,
  Title,
  MissionGroup,
  RadioTestDrive,
  RadioRealDrive,
  RadioThird,
  ManualLine,
  CopyrightLine,
  FirstPrompt,
  SteerLeft,
  SteerRight,
  ThrottleUp,
  ThrottleDown,
  LineOfSightCamera,
  StandardCamera,
  LeftSideMirror,
  RightSideMirror,
  BrakeAtEngineStart,
  EngineStart,
  EngineStopPrompt,
  BrakeUp,
  BrakeDown,
  HighBeam,
  LowBeam,
  LampTestOn,
  LampTestOff,
  LeftSignalOn,
  LeftSignalOff,
  RightSignalOn,
  RightSignalOff,
  SoundOn,
  SoundOff,
  Horn,
  Fallen,
  CollisionBuilding2,
  CollisionBuilding3,
  CollisionBuilding4,
  CollisionBuilding5,
  CollisionBuilding6,
  CollisionBuilding7,
  CollisionBuilding8,
  CollisionBuilding9,
  CollisionConifer1,
  CollisionConifer2,
  CollisionBroadleaf1,
  CollisionBroadleaf2,
  CollisionKeiCar,
  QuitQuestion,
  Count
};

struct TTextPair {
  const char* English;
  const char* Japanese;
};

const TTextPair& TextPair(TMsg msg);
const char* Text(const TTextPair& pair, bool english);
// The language rule on the text of `languageSwitch`.
bool IsEnglishText(const std::string& text1);
const char* Text(TMsg msg, bool english);

// The names the key list (F1) gives the ride's keys: the keys the ride has always had, unless the
// program tells the form the rider's own (the settings can give any command another key).
struct TRideKeyNames {
  std::string keyList = "F1", version = "F2";
  std::string throttleUp = "↑", throttleDown = "↓", steerLeft = "←", steerRight = "→";
  std::string brakeUp = "a", brakeDown = "z", camera = "c", mirrorLeft = "1", mirrorRight = "2";
  std::string signalLeft = "s", signalRight = "x", engine = "i", beam = "l", sound = "v";
  std::string horn = "h", quit = "q";
  bool operator==(const TRideKeyNames&) const = default;
};
std::vector<std::string> KeyListLines(bool english, const TRideKeyNames& keys = {});
const std::vector<std::string>& VersionLines(bool english);
// Lines joined with line breaks, as a dialog shows them.
std::string JoinLines(const std::vector<std::string>& lines);

// The fixed texts of the start screen and the version dialog.
extern const char* const kManualAddress;
extern const char* const kContactEmail;
extern const char* const kCopyright;

// `pattern` with %1, %2 ... (up to %9) each replaced by its argument, read once from left to
// right so that an argument's own '%' is never taken for a placeholder.
std::string Filled(const char* pattern, const std::vector<std::string>& args);

namespace texts {

// The window around the form.
namespace window {
inline constexpr TTextPair kPaused = {"Paused", "一時停止中"};
}  // namespace window

// The panel's notes beside the form's components. %1 ... are the keys' names.
namespace panel {
// brake, engine, brake off, throttle, the key list
inline constexpr TTextPair kNewcomer = {
    "First ride: %1 brake → %2 engine → %3 brake off → %4 throttle · %5 all keys",
    "はじめて：%1 ブレーキ → %2 エンジン → %3 ブレーキ解除 → %4 スロットル · %5 キー一覧"};
inline constexpr TTextPair kStopNote = {
    "At 止まれ (a white bar across the street, a red sign): stop fully before the bar",
    "止まれ（白い停止線と赤い標識）：停止線の手前で完全に止まります"};
// settings, lessons, full screen, pause, mission
inline constexpr TTextPair kMoreKeys = {
    "More keys: F3 ride report · F4 past drives · %1 settings · %2 lessons · %3 full screen · "
    "%4/Esc pause · %5 mission",
    "その他のキー：F3 走行レポート · F4 過去の走行 · %1 設定 · %2 教習 · %3 全画面 · "
    "%4/Esc 一時停止 · %5 ミッション"};
// After the more keys outside the report, whose own key line gives these.
inline constexpr TTextPair kReportOwnKeys = {" · r ride again (report) · w watch (report)",
                                             " · r もう一度走る（レポート） · w 再生（レポート）"};
inline constexpr TTextPair kSoundOn = {"Sound: on (%1 switches it off)",
                                       "サウンド：オン（%1 でオフ）"};
inline constexpr TTextPair kSoundOff = {"Sound: off (%1 switches it on)",
                                        "サウンド：オフ（%1 でオン）"};
inline constexpr TTextPair kSoundNoDevice = {"Sound: on, but no sound device answers",
                                             "サウンド：オン（サウンドデバイスなし）"};
inline constexpr TTextPair kHornSounding = {"\nHorn sounding", "\nホーン鳴動中"};
// the speed, the brake lever, the throttle lever
inline constexpr TTextPair kSpeedometer = {
    "Speedometer: %1 km/h\nLevers: brake %2/%3, throttle %4/%5",
    "速度計：%1 km/h\nレバー：ブレーキ %2/%3、スロットル %4/%5"};
inline constexpr TTextPair kSpeedWarningLamp = {"Speed warning lamp: %1 (lights from %2 km/h)",
                                                "速度警告灯：%1（%2 km/h から点灯）"};
inline constexpr TTextPair kLit = {"lit", "点灯"};
inline constexpr TTextPair kOff = {"off", "消灯"};
// the beam, the beam's key
inline constexpr TTextPair kHeadlight = {"Headlight: %1 (%2 switches)",
                                         "前照灯：%1（%2 で切り替え）"};
inline constexpr TTextPair kHighBeam = {"high beam", "ハイビーム"};
inline constexpr TTextPair kLowBeam = {"low beam", "ロービーム"};
inline constexpr TTextPair kAttitude = {"Attitude: ", "姿勢計："};
inline constexpr TTextPair kUpright = {"upright", "直立"};
inline constexpr TTextPair kLeanRight = {"%1° lean right", "右に %1° 傾き"};
inline constexpr TTextPair kLeanLeft = {"%1° lean left", "左に %1° 傾き"};
// the heading in degrees, its point
inline constexpr TTextPair kCompass = {"Compass: heading %1° (%2)", "方位計：%1°（%2）"};
// From north, clockwise.
inline constexpr TTextPair kCompassPoints[8] = {{"N", "北"},    {"NE", "北東"}, {"E", "東"},
                                                {"SE", "南東"}, {"S", "南"},    {"SW", "南西"},
                                                {"W", "西"},    {"NW", "北西"}};
inline constexpr TTextPair kIgnition = {"Ignition: ", "イグニッション："};
inline constexpr TTextPair kIgnitionOff = {"OFF", "OFF"};
inline constexpr TTextPair kIgnitionOn = {"ON", "ON"};
inline constexpr TTextPair kEngineRunning = {"ON, engine running", "ON（エンジン作動中）"};
inline constexpr TTextPair kLeftSignal = {"Left turn signal: %1", "左ウインカー：%1"};
inline constexpr TTextPair kRightSignal = {"Right turn signal: %1", "右ウインカー：%1"};
inline constexpr TTextPair kFlashing = {"flashing", "点滅中"};
}  // namespace panel

// The lesson engine's status line.
namespace lesson {
inline constexpr TTextPair kPassed = {"Lesson over: passed", "教習終了：合格"};
inline constexpr TTextPair kNotPassed = {"Lesson over: not passed", "教習終了：不合格"};
inline constexpr TTextPair kLeftTheStreet = {"You left the main street: the lesson is over",
                                             "本通りを外れたため、教習を終了しました"};
inline constexpr TTextPair kStoodStill = {
    "You stood still for 20 s: lesson over, not passed (it is passed by riding on past the hazard)",
    "20秒停止したため教習終了：不合格（危険の先まで走りきると合格です）"};
inline constexpr TTextPair kRideOn = {"The way is clear: ride on",
                                      "進路が空きました：発進してください"};
inline constexpr TTextPair kCollisionCar = {"Collision with a car", "車へ衝突"};
inline constexpr TTextPair kCollisionChild = {"Collision with a child", "子どもへ衝突"};
inline constexpr TTextPair kCollisionBall = {"Collision with a ball", "ボールへ衝突"};
// The course's end past its last hazard.
inline constexpr TTextPair kCoursePassed = {"Course over: passed", "コース終了：合格"};
inline constexpr TTextPair kCourseNotPassed = {"Course over: not passed", "コース終了：不合格"};
}  // namespace lesson

// The lessons' list, its start hint and a chosen lesson's brief. %1 ... as each says.
namespace lessons {
inline constexpr TTextPair kTitle = {"Hazard lessons", "危険予測教習"};
inline constexpr TTextPair kSubtitle = {
    "One hazard a lesson, ridden by the Real Drive's rules: your reaction is timed and scored, 5 "
    "points at best.",
    "1つの教習に危険がひとつ。リアルドライブのルールで走り、見えてから反応するまでの速さを計って採点します"
    "（最高5点）。"};
// the points, the most points
inline constexpr TTextPair kBest = {"best %1 of %2 points", "最高 %1 / %2 点"};
inline constexpr TTextPair kLast = {"last %1 of %2 points", "前回 %1 / %2 点"};
inline constexpr TTextPair kPassed = {" · passed", "・合格"};
inline constexpr TTextPair kNotPassed = {" · not passed", "・不合格"};
inline constexpr TTextPair kNotRidden = {"not ridden yet", "未走行"};
// the day a best or last ride was ridden, written as kDateFormat says (Qt's date format)
inline constexpr TTextPair kRiddenOn = {" · %1", "・%1"};
inline constexpr TTextPair kDateFormat = {"d MMM yyyy", "yyyy年M月d日"};
inline constexpr TTextPair kNone = {
    "There is no lesson to ride: every lesson file was skipped.",
    "走れる教習がありません。どの教習ファイルも読み込めませんでした。"};
inline constexpr TTextPair kKeysNone = {"Esc close", "Esc 閉じる"};
inline constexpr TTextPair kKeys = {"↑ / ↓ choose   Enter ride it   Esc close",
                                    "↑ / ↓ 選択   Enter 開始   Esc 閉じる"};
inline constexpr TTextPair kSkipped = {"Skipped:\n", "読み込めない教習：\n"};
// why the record of the best points was not read
inline constexpr TTextPair kBestsNote = {"The best points: %1", "最高得点の記録：%1"};
// why the last points were not kept
inline constexpr TTextPair kLastNotKept = {"The last ride's points could not be kept: %1",
                                           "前回の得点を保存できませんでした：%1"};
// The course's row below the lessons, and its brief once chosen; %1 the lessons a course rides.
inline constexpr TTextPair kCourseTitle = {"Course: %1 hazards in a row",
                                           "コース：危険場面%1つ続けて"};
inline constexpr TTextPair kCourseBrief = {
    "One ride along the main street through %1 hazards drawn from the lessons, one after "
    "another. Each is scored as in its lesson; the course is passed when every hazard is.",
    "教習の中から選ばれた%1つの危険場面を、本通りを走りながら続けて迎えます。採点はそれぞれの教習と同じで、"
    "すべての危険場面に合格するとコース合格です。"};
inline constexpr TTextPair kCourseDrawn = {"other hazards, in another order, every ride",
                                           "走るたびに違う危険場面を違う順番で"};
// the lessons' key
inline constexpr TTextPair kStartHint = {"%1: hazard lessons", "%1：危険予測教習"};
// the lessons' key, the brake's, the engine's
inline constexpr TTextPair kBriefHint = {
    "Apply the brake (%2) and start the engine (%3) to begin. %1 chooses another lesson.",
    "ブレーキ（%2）をかけてエンジンを始動（%3）すると始まります。%1で別の教習を選べます。"};
}  // namespace lessons

// The line over the window when a drive is over, and a lesson's end.
namespace drive_over {
// the lessons' key, which lessons
inline constexpr TTextPair kLine = {
    "The drive is over  ·  F3 its report  ·  r ride again  ·  F4 past drives  ·  %1 %2",
    "走行終了  ·  F3 レポート  ·  r もう一度走る  ·  F4 過去の走行  ·  %1 %2"};
inline constexpr TTextPair kNextLesson = {"the next lesson", "次の教習"};
// After a lesson not passed: the list offers it again.
inline constexpr TTextPair kLessonAgain = {"this lesson again", "もう一度この教習"};
inline constexpr TTextPair kTheLessons = {"the lessons", "教習"};
inline constexpr TTextPair kLessonOver = {"Lesson over", "教習終了"};
inline constexpr TTextPair kCourseOver = {"Course over", "コース終了"};
inline constexpr TTextPair kRiddenPast = {"Ridden past the hazard", "危険の先まで走りました"};
inline constexpr TTextPair kRiddenPastAll = {"Ridden past every hazard",
                                             "すべての危険の先まで走りました"};
inline constexpr TTextPair kEngineStopped = {"The engine was stopped", "エンジンを止めました"};
}  // namespace drive_over

// The ride report, the past drives and their charts. %1 ... as each says.
namespace report {
// A report's date, as QDateTime writes it (English in the English locale).
inline constexpr TTextPair kDateFormat = {"d MMM yyyy, HH:mm", "yyyy年M月d日 HH:mm"};
// why
inline constexpr TTextPair kNotKept = {
    "This report could not be kept: %1. It is shown now and not among the past drives.",
    "このレポートは保存できませんでした（%1）。過去の走行には残りません。"};
// the ride file, why
inline constexpr TTextPair kRideFileStopped = {
    "The ride file %1 stopped (%2): the drives after that have no report.",
    "走行記録 %1 は途中で止まりました（%2）。その後の走行にはレポートがありません。"};
// By grade, A to D and below.
inline constexpr TTextPair kGradeA = {"Excellent: ride like this", "たいへん良い運転です"};
inline constexpr TTextPair kGradeB = {"Good, with a few points to mind",
                                      "良い運転です。いくつか注意点があります"};
inline constexpr TTextPair kGradeC = {"Fair: work on the points below",
                                      "まずまずです。下の点を直しましょう"};
inline constexpr TTextPair kGradeD = {"Needs practice", "もっと練習が必要です"};
inline constexpr TTextPair kGradeBelow = {"Unsafe: go through every point below",
                                          "危険な運転です。下の点をすべて見直しましょう"};
inline constexpr TTextPair kEndCompleted = {"Ridden past the hazard", "危険の先まで走行"};
inline constexpr TTextPair kEndContact = {"Ended by contact", "接触で終了"};
inline constexpr TTextPair kEndDriveEnded = {"Ended by a fall or a collision", "転倒か衝突で終了"};
inline constexpr TTextPair kEndEngineStopped = {"Ended by the engine stop", "エンジン停止で終了"};
inline constexpr TTextPair kEndLeftTheStreet = {"Ended: left the main street",
                                                "本通りを外れて終了"};
inline constexpr TTextPair kEndStoodStill = {"Ended: stood still for 20 s", "20秒停止して終了"};
// A reaction's band, by its seconds.
inline constexpr TTextPair kBandAtMost = {"%1 s or less", "%1秒以内"};
inline constexpr TTextPair kBandBetween = {"%1–%2 s", "%1〜%2秒"};
inline constexpr TTextPair kBandOver = {"over %1 s", "%1秒超"};
// What would have passed; the English is capitalised where it opens a sentence.
inline constexpr TTextPair kWouldPassWithin = {"braking within %1 s of seeing it",
                                               "見えてから%1秒以内にブレーキをかければ"};
inline constexpr TTextPair kWouldPass = {"braking after seeing it", "見えてからブレーキをかければ"};
inline constexpr TTextPair kWhyNotReached = {
    "Not passed: the lesson ended before you came past it. Riding on past it, once the way is "
    "clear, would have had it judged.",
    "不合格の理由：危険の先まで進む前に教習が終わりました。進路が空いたら危険の先まで走ると採点されます。"};
// what would have passed
inline constexpr TTextPair kWhyContact = {
    "Not passed: contact. %1, and stopping short of it, would have passed.",
    "不合格の理由：接触しました。%1、手前で止まって合格でした。"};
inline constexpr TTextPair kWhyNoReaction = {
    "Not passed: no reaction (no brake, the throttle not closed) after it could be seen. %1 would "
    "have passed.",
    "不合格の理由：見えてからの反応（ブレーキ、アクセルを戻す）がありませんでした。%1合格でした。"};
// the reaction's time (or kTooLate), what would have passed
inline constexpr TTextPair kWhyLate = {
    "Not passed: the reaction came %1 after it could be seen. %2 would have passed.",
    "不合格の理由：見えてから反応まで%1かかりました。%2合格でした。"};
inline constexpr TTextPair kReactionTime = {"%1 s", "%1秒"};
inline constexpr TTextPair kTooLate = {"too late", ""};
inline constexpr TTextPair kWhyNoFullStop = {
    "Not passed: no full stop at the 止まれ marking. A full stop there (the speedometer at 0, "
    "before the white bar) would have passed, whatever the reaction earned.",
    "不合格の理由：「止まれ」で完全に停止しませんでした。白い停止線の手前で完全に止まれば（速度計が0）、"
    "反応の点にかかわらず合格でした。"};
inline constexpr TTextPair kRealDrive = {"Real Drive", "本番走行"};
inline constexpr TTextPair kRideReport = {"Ride report", "走行レポート"};
inline constexpr TTextPair kLessonReport = {"Lesson report", "教習レポート"};
// the drive's number
inline constexpr TTextPair kDrive = {"Drive %1", "走行 %1"};
inline constexpr TTextPair kStillRiding = {"  ·  still riding", "  ·  走行中"};
inline constexpr TTextPair kScoreCaption = {"points of 100", "点 / 100点"};
// the lesson's title
inline constexpr TTextPair kLesson = {"Lesson: %1", "教習「%1」"};
inline constexpr TTextPair kLessonStillRiding = {"Lesson still riding", "教習 走行中"};
// the score, the grade
inline constexpr TTextPair kRulesScore = {"Rules: %1 points of 100 · %2",
                                          "交通ルール：%1点 / 100点・%2"};
inline constexpr TTextPair kTime = {"Time", "時間"};
inline constexpr TTextPair kDistance = {"Distance", "距離"};
inline constexpr TTextPair kTopSpeed = {"Top speed", "最高速度"};
inline constexpr TTextPair kMeanSpeed = {"Mean speed", "平均速度"};
inline constexpr TTextPair kFindingsTitle = {"What to work on", "注意点"};
inline constexpr TTextPair kNoFindings = {
    "Nothing to mend: every rule was kept on this drive.",
    "指摘はありません。この走行ではすべての決まりを守れました。"};
inline constexpr TTextPair kWatchHazard = {"   W watch it from 5 s before (a hazard: 3 s)",
                                           "   W 5秒前から再生（危険は3秒前）"};
inline constexpr TTextPair kWatch = {"   W watch it from 5 s before", "   W 5秒前から再生"};
// The keys' words for `w` on a hazard's row, and the first line of its debrief: the seconds before
// its onset the replay begins at.
inline constexpr TTextPair kWatchHazardAbove = {"   W watch it from above, %1 s before",
                                                "   W 上から再生（%1秒前から）"};
inline constexpr TTextPair kDebriefWatchAbove = {
    "Watch it again: W replays it seen from above, from %1 s before it set in.",
    "見直す：W で、危険の%1秒前から上から見たリプレイが始まります。"};
// the watch key's words, if any
inline constexpr TTextPair kKeys = {
    "\u2191\u2193 choose a finding%1   R ride again   P report card (PDF)   Enter / Esc close",
    "\u2191\u2193 指摘を選ぶ%1   R もう一度走る   P 成績表（PDF）   Enter / Esc 閉じる"};
// The printed report card: its heading, where it went, why it could not be written.
inline constexpr TTextPair kCardHeading = {"Torvelin  ·  report card", "Torvelin  ・  成績表"};
inline constexpr TTextPair kCardHazards = {"The lesson's hazards", "教習の危険"};
// the learner's name
inline constexpr TTextPair kCardLearner = {"Learner: %1", "教習生：%1"};
// the date and time it was printed
inline constexpr TTextPair kCardPrinted = {"Printed %1", "印刷 %1"};
// the file
inline constexpr TTextPair kCardWritten = {"Report card written to %1",
                                           "成績表を %1 に書き出しました"};
// the file, why
inline constexpr TTextPair kCardNotWritten = {"The report card cannot be written to %1: %2",
                                              "成績表を %1 に書き出せません（%2）"};
inline constexpr TTextPair kRules = {
    "Judged: 30 km/h at most · a full stop before 止まれ (at the white bar, by the red sign) · "
    "the signal 3 s before a turn, off after it",
    "採点：時速30km以下 · 止まれ（白い停止線と赤い標識）の手前で完全に停止 · 曲がる3秒前に合図、曲がったら消す"};
inline constexpr TTextPair kSpeedTitle = {"Speed over the drive", "速度の変化"};
inline constexpr TTextPair kTimeAxis = {"time into the drive (min:s)", "走行時間（分:秒）"};
inline constexpr TTextPair kSpeedLegend = {"speed", "速度"};
inline constexpr TTextPair kLimitLegend = {"30 km/h limit", "制限 時速30km"};
inline constexpr TTextPair kFindingLegend = {"finding", "指摘"};
inline constexpr TTextPair kMapTitle = {"The path from above", "走った道（上から）"};
inline constexpr TTextPair kMapAxis = {"metres", "メートル"};
inline constexpr TTextPair kStartLegend = {"start", "出発"};
inline constexpr TTextPair kEndLegend = {"end", "終了"};
inline constexpr TTextPair kCrossingLegend = {"stop marking crossed", "停止線の通過"};
inline constexpr TTextPair kTurnLegend = {"turn", "右左折"};
// Where the scooter was at each of a hazard's moments.
inline constexpr TTextPair kSeenLegend = {"seen", "見えた"};
inline constexpr TTextPair kReactedLegend = {"reacted", "反応"};
inline constexpr TTextPair kLastChanceLegend = {"last moment to brake", "ブレーキの限界"};
inline constexpr TTextPair kStoppedLegend = {"stopped", "停止"};
inline constexpr TTextPair kMetLegend = {"met the actor", "接触"};
inline constexpr TTextPair kNoData = {"no movement yet", "まだ走っていません"};
inline constexpr TTextPair kPastDrives = {"Past drives", "走行の記録"};
// how many
inline constexpr TTextPair kDrivesOne = {"%1 drive", "%1 回の走行"};
inline constexpr TTextPair kDrivesMany = {"%1 drives", "%1 回の走行"};
inline constexpr TTextPair kDate = {"Date", "日時"};
inline constexpr TTextPair kMission = {"Mission", "ミッション"};
inline constexpr TTextPair kScore = {"Score", "得点"};
inline constexpr TTextPair kNoDrives = {
    "No drive has been judged yet. Ride, and each drive's report is kept here.",
    "まだ記録がありません。走ると、走行ごとのレポートがここに残ります。"};
// the file
inline constexpr TTextPair kSkippedFile = {"Skipped, cannot be read: %1", "読めないため省略：%1"};
inline constexpr TTextPair kScoresTitle = {"Score of each drive", "走行ごとの得点"};
inline constexpr TTextPair kScoresAxis = {"points", "点"};
inline constexpr TTextPair kScoresTimeAxis = {"drives, oldest to newest", "走行（古い順）"};
inline constexpr TTextPair kPastDrivesKeys = {
    "\u2191\u2193 choose a drive   Enter open its report   G progress   Esc close",
    "\u2191\u2193 走行を選ぶ   Enter レポートを開く   G 上達の記録   Esc 閉じる"};
// the lesson's title
inline constexpr TTextPair kHazard = {"Hazard: %1", "危険：%1"};
inline constexpr TTextPair kHazardPassed = {" · passed", " · 合格"};
inline constexpr TTextPair kHazardNotPassed = {" · not passed", " · 不合格"};
// In a course, under each hazard: its lesson's verdict (as kCellVerdict gives it), or that the
// course ended before the lesson.
inline constexpr TTextPair kPartVerdict = {"Its lesson: %1", "この教習：%1"};
inline constexpr TTextPair kPartNotReached = {"Its lesson: the course ended before it",
                                              "この教習：その前にコースが終了しました"};
inline constexpr TTextPair kNeverSetIn = {"It never set in", "危険は現れませんでした"};
inline constexpr TTextPair kNeverSetInLower = {"it never set in", "危険は現れませんでした"};
inline constexpr TTextPair kNeverInSight = {"It never came into sight",
                                            "危険は見える所に来ませんでした"};
// the seconds
inline constexpr TTextPair kReaction = {"reaction %1 s", "反応 %1 秒"};
inline constexpr TTextPair kNoReaction = {"no reaction", "反応なし"};
// the metres
inline constexpr TTextPair kClosestAfter = {" · closest %1 m", " · 最接近 %1 m"};
inline constexpr TTextPair kClosest = {"Closest %1 m", "最接近 %1 m"};
inline constexpr TTextPair kClosestNone = {"Closest: –", "最接近：–"};
inline constexpr TTextPair kContact = {" · contact", " · 接触"};
// the speed, the room to the conflict
inline constexpr TTextPair kSeenAt = {"First seen at %1 km/h, %2 from the conflict",
                                      "見えた時：時速%1km、衝突地点の%2手前"};
// the seconds
inline constexpr TTextPair kSeenTimeTo = {": %1 s to it", "、あと%1秒"};
inline constexpr TTextPair kSeenStandstill = {" (at a standstill)", "（停止中）"};
// the seconds
inline constexpr TTextPair kSeenWindow = {"; full braking begun within %1 s still stopped short",
                                          "（%1秒以内にフルブレーキをかければ止まれた）"};
inline constexpr TTextPair kSeenNoWindow = {"; even full braking at once could not stop short",
                                            "（すぐにフルブレーキをかけても止まれなかった）"};
inline constexpr TTextPair kAnticipated = {
    "Anticipated: you slowed after the warning sign, before it could be seen (full points)",
    "予測できました：前ぶれを見て、危険が見える前に減速（満点）"};
// the reaction's seconds, its band, an expected event's seconds
inline constexpr TTextPair kReactionLine = {
    "Reaction %1 s after it could be seen: band %2 (an expected event takes %3 s)",
    "反応：見えてから%1秒（%2の帯。予期した出来事への反応は%3秒）"};
inline constexpr TTextPair kNoReactionSeen = {"No reaction after it could be seen",
                                              "反応：見えてから反応なし"};
inline constexpr TTextPair kFullStop = {" · full stop at 止まれ", " · 「止まれ」で完全停止"};
inline constexpr TTextPair kNoFullStop = {" · no full stop at 止まれ", " · 「止まれ」で停止せず"};
inline constexpr TTextPair kPointsByReaction = {
    "\nPoints, from the moment it could be seen: 5 within 0.75 s · 4 within 1.0 s · 3 (a pass) "
    "within 1.25 s · 2 within 1.5 s · 1 later, without contact · 0 for none or contact.",
    "\n得点（見えた時から）：0.75秒以内 5点・1.0秒以内 4点・1.25秒以内 3点（合格）・1.5秒以内 2点・"
    "それより遅く接触なし 1点・反応なしか接触 0点"};
// the points and the most
inline constexpr TTextPair kVerdictPassed = {"Lesson passed · %1 points", "教習 合格・%1点"};
inline constexpr TTextPair kVerdictNotPassed = {"Lesson not passed · %1 points",
                                                "教習 不合格・%1点"};
inline constexpr TTextPair kCourseVerdictPassed = {"Course passed · %1 points",
                                                   "コース 合格・%1点"};
inline constexpr TTextPair kCourseVerdictNotPassed = {"Course not passed · %1 points",
                                                      "コース 不合格・%1点"};
// A verdict in a list's cell: its word, then (kCellVerdict) the word and the points.
inline constexpr TTextPair kWordPassed = {"passed", "合格"};
inline constexpr TTextPair kWordNotPassed = {"not passed", "不合格"};
// the verdict's word, the points and the most
inline constexpr TTextPair kCellVerdict = {"%1 %2", "%1 %2点"};
// What each lesson's actor is to the rider who met it.
inline constexpr TTextPair kMetCrossingCar = {
    "You met the car pulling out of the cross street at the 止まれ marking, hidden by the corner "
    "building until it moved.",
    "「止まれ」の交差点で、角の建物に隠れていた交差道路の車が出てきたところに衝突しました。"};
inline constexpr TTextPair kMetOncomingCar = {
    "You met the oncoming car as it turned right across your way at the crossing.",
    "交差点で、こちらの前を横切って右折する対向車に衝突しました。"};
inline constexpr TTextPair kMetChild = {
    "You met the child who stepped out from in front of the parked car after the ball.",
    "ボールを追って駐車車両の前から飛び出した子どもに衝突しました。"};
inline constexpr TTextPair kMetBall = {
    "You hit the ball that rolled out from the parked car: a child follows a ball.",
    "駐車車両の陰から転がり出たボールに当たりました。ボールの後には子どもが来ます。"};
inline constexpr TTextPair kMetParkedCar = {"You ran into the car parked at the street's edge.",
                                            "道路の端に止まっている車に衝突しました。"};
inline constexpr TTextPair kMetBrakingCar = {
    "You ran into the car ahead as it braked hard to a stop, its brake lamps lit.",
    "ブレーキランプをつけて急停止した前の車に追突しました。"};
// what, the lesson's title
inline constexpr TTextPair kMetLessonActor = {"You met the lesson's %1 (%2).",
                                              "教習「%2」の%1に衝突しました。"};
inline constexpr TTextPair kChild = {"child", "子ども"};
inline constexpr TTextPair kBall = {"ball", "ボール"};
inline constexpr TTextPair kCar = {"car", "車"};
// The learner's record for the instructor (a CSV file, one row a drive): the header's cells
// beyond kDate and kScore, and a finding's cell.
inline constexpr TTextPair kRecordLearner = {"Learner", "教習生"};
inline constexpr TTextPair kRecordRidden = {"Mission or lesson", "ミッション・教習"};
inline constexpr TTextPair kRecordVerdict = {"Verdict", "判定"};
inline constexpr TTextPair kRecordPoints = {"Points", "点数"};
inline constexpr TTextPair kRecordMost = {"Most points", "満点"};
inline constexpr TTextPair kRecordGrade = {"Grade", "評価"};
inline constexpr TTextPair kRecordFindings = {"Findings", "指摘"};
// the rule's title, how many times it was found
inline constexpr TTextPair kRecordFinding = {"%1 ×%2", "%1 ×%2"};
inline constexpr TTextPair kRecordFindingsBetween = {"; ", "、"};
}  // namespace report

// The learner's progress, over the past drives (from the history).
namespace progress {
// the learner's name
inline constexpr TTextPair kTitle = {"Progress: %1", "上達の記録：%1"};
// how many drives, how many lessons ridden
inline constexpr TTextPair kSubtitle = {"drives kept: %1 · lessons ridden: %2",
                                        "記録された走行 %1 回・教習 %2 種類"};
inline constexpr TTextPair kLessonsTitle = {"Each lesson's points over the attempts",
                                            "教習ごとの点数の推移"};
inline constexpr TTextPair kPassLegend = {"pass line", "合格ライン"};
inline constexpr TTextPair kAloneLegend = {"the lesson alone", "教習"};
inline constexpr TTextPair kInCourseLegend = {"in a course", "コースの中"};
inline constexpr TTextPair kPassedLegend = {"passed", "合格"};
inline constexpr TTextPair kNotPassedLegend = {"not passed", "不合格"};
inline constexpr TTextPair kAttemptsAxis = {"attempts, oldest to newest", "挑戦（古い順）"};
// attempts, of which passed
inline constexpr TTextPair kAttempts = {"attempts: %1 · passed: %2", "挑戦 %1 回・合格 %2 回"};
inline constexpr TTextPair kNoLessons = {
    "No lesson ridden yet. F6 opens the lessons; each attempt's points are drawn here.",
    "まだ教習を走っていません。F6 で教習を開くと、挑戦ごとの点数がここに描かれます。"};
inline constexpr TTextPair kCoursesTitle = {"Courses", "コース"};
// hazards passed, hazards met
inline constexpr TTextPair kHazardsPassed = {"%1 of %2 hazards passed",
                                             "危険場面 %2 のうち %1 合格"};
inline constexpr TTextPair kNoCourses = {"No course ridden yet.", "まだコースを走っていません。"};
// how many drives
inline constexpr TTextPair kFindingsTitle = {"Findings over the last %1 drives",
                                             "最近 %1 回の走行での指摘"};
// in how many drives, of how many; how many times in all
inline constexpr TTextPair kFindingCount = {"in %1 of the %2 drives, %3× in all",
                                            "%2 回中 %1 回の走行で・計 %3 回"};
inline constexpr TTextPair kNoFindings = {"No finding in these drives: keep riding like this.",
                                          "この間の走行に指摘はありません。この調子で。"};
inline constexpr TTextPair kKeys = {
    "P report card (PDF)   C the record as CSV   Esc back to the drives",
    "P 成績表（PDF）   C 記録をCSVに   Esc 走行の記録へ戻る"};
inline constexpr TTextPair kCardHeading = {"Torvelin  ·  progress", "Torvelin  ・  上達の記録"};
// where
inline constexpr TTextPair kCsvWritten = {"The record written to %1", "記録を %1 に書き出しました"};
// where, why
inline constexpr TTextPair kCsvNotWritten = {"The record cannot be written to %1: %2",
                                             "記録を %1 に書き出せません（%2）"};
}  // namespace progress

// The settings box.
namespace settings {
inline constexpr TTextPair kTitle = {"Settings", "設定"};
inline constexpr TTextPair kLanguage = {"Language", "言語"};
inline constexpr TTextPair kVolume = {"Volume", "音量"};
inline constexpr TTextPair kEngine = {"Engine", "エンジン音"};
inline constexpr TTextPair kEffects = {"Other sounds", "その他の音"};
inline constexpr TTextPair kWindowSize = {"Window size", "ウィンドウの大きさ"};
inline constexpr TTextPair kNextStart = {"(from the next start)", "（次回の起動から）"};
// the full screen's key
inline constexpr TTextPair kFullScreen = {"Full screen (%1)", "全画面（%1）"};
inline constexpr TTextPair kOk = {"OK", "OK"};
inline constexpr TTextPair kCancel = {"Cancel", "キャンセル"};
inline constexpr TTextPair kGeneral = {"General", "全般"};
inline constexpr TTextPair kKeys = {"Keys", "キー"};
inline constexpr TTextPair kGamepad = {"Gamepad", "ゲームパッド"};
inline constexpr TTextPair kPressAKey = {"Press a key…", "キーを押してください…"};
// the key, the two commands
inline constexpr TTextPair kClash = {
    "The key %1 is given to both %2 and %3. Give each command a key of its own.",
    "キー %1 が「%2」と「%3」の両方に割り当てられています。それぞれに別のキーを割り当ててください。"};
// the key, the command
inline constexpr TTextPair kKept = {
    "The key %1 is kept by the window for itself: %2 cannot have it. Give %2 another key.",
    "キー %1 はウィンドウが使うため「%2」には割り当てられません。別のキーを割り当ててください。"};
// Each language by its own name, the same in either.
inline constexpr TTextPair kEnglish = {"English", "English"};
inline constexpr TTextPair kJapanese = {"日本語", "日本語"};
}  // namespace settings

// The commands a key or a button gives, as the settings name them.
namespace commands {
inline constexpr TTextPair kBrakeUp = {"Brake +", "ブレーキ＋"};
inline constexpr TTextPair kBrakeDown = {"Brake −", "ブレーキをゆるめる"};
inline constexpr TTextPair kEngine = {"Engine start / stop", "エンジン始動・停止"};
inline constexpr TTextPair kThrottleUp = {"Throttle +", "アクセル＋"};
inline constexpr TTextPair kThrottleDown = {"Throttle −", "アクセルを戻す"};
inline constexpr TTextPair kSteerLeft = {"Steer left", "ハンドル左"};
inline constexpr TTextPair kSteerRight = {"Steer right", "ハンドル右"};
inline constexpr TTextPair kCamera = {"Camera", "カメラ切替"};
inline constexpr TTextPair kMirrorLeft = {"Left mirror", "左ミラー"};
inline constexpr TTextPair kMirrorRight = {"Right mirror", "右ミラー"};
inline constexpr TTextPair kSignalLeft = {"Left turn signal", "左ウインカー"};
inline constexpr TTextPair kSignalRight = {"Right turn signal", "右ウインカー"};
inline constexpr TTextPair kBeam = {"High / low beam", "ハイ・ロービーム"};
inline constexpr TTextPair kSound = {"Sound on / off", "サウンド入・切"};
inline constexpr TTextPair kHorn = {"Horn", "ホーン"};
inline constexpr TTextPair kLampTest = {"Lamp test", "ランプテスト"};
inline constexpr TTextPair kKeyList = {"Key list", "キー一覧"};
inline constexpr TTextPair kVersion = {"Version", "バージョン"};
inline constexpr TTextPair kQuit = {"Quit", "終了"};
inline constexpr TTextPair kPause = {"Pause", "一時停止"};
inline constexpr TTextPair kSettings = {"Settings", "設定"};
inline constexpr TTextPair kFullScreen = {"Full screen", "全画面"};
inline constexpr TTextPair kMission = {"Next mission", "次のミッション"};
// (the lessons: lessons::kTitle)
}  // namespace commands

// The gamepad's buttons.
namespace pad {
inline constexpr TTextPair kA = {"A", "A"};
inline constexpr TTextPair kB = {"B", "B"};
inline constexpr TTextPair kX = {"X", "X"};
inline constexpr TTextPair kY = {"Y", "Y"};
inline constexpr TTextPair kLeftShoulder = {"Left shoulder", "左ショルダー"};
inline constexpr TTextPair kRightShoulder = {"Right shoulder", "右ショルダー"};
inline constexpr TTextPair kDpadLeft = {"D-pad left", "十字キー左"};
inline constexpr TTextPair kDpadRight = {"D-pad right", "十字キー右"};
inline constexpr TTextPair kDpadUp = {"D-pad up", "十字キー上"};
inline constexpr TTextPair kDpadDown = {"D-pad down", "十字キー下"};
inline constexpr TTextPair kBack = {"Back", "バック"};
inline constexpr TTextPair kStart = {"Start", "スタート"};
}  // namespace pad

// The learners who ride on one computer: the start screen's line and the choice of who rides.
namespace learners {
inline constexpr TTextPair kFirst = {"First learner", "最初の教習生"};
// the learner's name, the key that opens the choice
inline constexpr TTextPair kLine = {"Riding: %1  ·  %2 another learner",
                                    "走行者：%1  ·  %2 で教習生を切り替え"};
inline constexpr TTextPair kTitle = {"Who rides?", "だれが走りますか？"};
// the key's command, as the settings name it
inline constexpr TTextPair kCommand = {"Choose the learner", "教習生の選択"};
inline constexpr TTextPair kSubtitle = {
    "Each learner's drives, reports and lessons are kept apart.",
    "教習生ごとに走行・レポート・教習の記録を分けて保存します。"};
inline constexpr TTextPair kRidingNow = {"riding now", "走行中"};
inline constexpr TTextPair kKeys = {
    "↑ / ↓ choose   Enter ride as this learner   N add a learner   Esc close",
    "↑ / ↓ 選択   Enter この教習生で走る   N 教習生を追加   Esc 閉じる"};
inline constexpr TTextPair kAddTitle = {"Add a learner", "教習生を追加"};
inline constexpr TTextPair kAddLabel = {"The learner's name:", "教習生の名前："};
inline constexpr TTextPair kOk = {"OK", "OK"};
inline constexpr TTextPair kCancel = {"Cancel", "キャンセル"};
inline constexpr TTextPair kNotAdded = {
    "No learner was added: the name is empty, or the list is full.",
    "教習生を追加できませんでした。名前が空か、一覧がいっぱいです。"};
// the learner who rode
inline constexpr TTextPair kDrivesKept = {
    "This session's drives are %1's: start the program anew for another learner to ride.",
    "この回の走行は %1 の記録です。別の教習生が走るには、プログラムを起動し直してください。"};
// why the list was not read, or not kept
inline constexpr TTextPair kListNote = {"The learners' list: %1", "教習生の一覧：%1"};
}  // namespace learners

// The explanation replay: its views of a lesson (the keys come from the replay's own list).
namespace replay {
// The keys of a lesson's replay: %1 from above, %2 the other's seat, %3 the next hazard, %4 the
// attentive rider shown or not.
inline constexpr TTextPair kKeys = {
    "Space play/pause  ←→ 10 s  ↑↓ speed  c 1 2 rider  %1 above  %2 other's seat  %3 next hazard  "
    "%4 attentive rider",
    "Space 再生/一時停止  ←→ 10秒  ↑↓ 速さ  c 1 2 運転者  %1 上から  %2 相手の席  %3 次の危険  "
    "%4 注意深い運転者"};
// The attentive rider in the legend from above: %1 its reaction in seconds, %2 its gap to the
// road user where it stopped, in metres.
inline constexpr TTextPair kGhost = {
    "attentive rider: full brake %1 s after first seen, stops %2 m short",
    "注意深い運転者：見えて%1秒後に全制動、%2 m手前で停止"};
inline constexpr TTextPair kGhostMeets = {
    "attentive rider: full brake %1 s after first seen, still meets it",
    "注意深い運転者：見えて%1秒後に全制動でも接触"};
// The legend of the marks seen from above; %1 is the moment (the bar's clock), %2 the hazard's
// number.
inline constexpr TTextPair kOnset = {"H%2 sets in %1", "H%2 発生 %1"};
inline constexpr TTextPair kSeen = {"H%2 first seen %1", "H%2 見えた %1"};
inline constexpr TTextPair kReaction = {"H%2 reaction %1", "H%2 反応 %1"};
inline constexpr TTextPair kLastBrake = {"H%2 last chance to brake %1", "H%2 止まれた最後 %1"};
inline constexpr TTextPair kStop = {"H%2 stopped %1", "H%2 停止 %1"};
inline constexpr TTextPair kContact = {"H%2 met the road user %1", "H%2 接触 %1"};
inline constexpr TTextPair kSightBlocked = {"sight line: not in sight yet (ends where blocked)",
                                            "視線：まだ見えない（さえぎる所まで）"};
inline constexpr TTextPair kSightClear = {"sight line: in sight", "視線：見える"};
inline constexpr TTextPair kActorPath = {"the road user's way", "相手の進路"};
inline constexpr TTextPair kConflict = {"where the ways cross", "進路の交わる所"};
}  // namespace replay

}  // namespace texts
