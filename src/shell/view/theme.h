// The program's own colours around the form, each written here once: the report desk and the
// lessons' list read them in C++, and every QML view as the context property `theme` (ThemeForQml,
// set on the window's engine before any view is built).
#pragma once

#include <QString>
#include <QVariantMap>

namespace theme {
inline constexpr const char* kLine = "#dadde2";     // frames and the rules between rows
inline constexpr const char* kChosen = "#96147a";   // the chosen row, its number and its frame
inline constexpr const char* kPassed = "#1f7a3a";   // a lesson or a hazard passed
inline constexpr const char* kHazard = "#1878aa";   // a hazard's number in the findings
inline constexpr const char* kFinding = "#de6000";  // a finding's number
// Where the scooter was at a hazard's moments, on the report's map.
inline constexpr const char* kMomentSeen = "#11898c";        // it could first be seen
inline constexpr const char* kMomentReacted = "#e39b0b";     // the rider reacted
inline constexpr const char* kMomentLastChance = "#3d4f7a";  // full braking's last moment
inline constexpr const char* kMomentStopped = "#1f7a3a";     // stood still after the reaction
inline constexpr const char* kMomentMet = "#d0261d";         // met the actor
// The grades A to D, and the colour of every grade below D (and of what was not passed).
inline constexpr const char* kGrades[] = {"#2e9a4e", "#7aa629", "#d9a21b", "#e0701c", "#c93131"};
inline constexpr const char* kGradeBelow = kGrades[4];

// The replay's bar along the bottom of the view.
inline constexpr const char* kReplayBar = "#d0182028";  // the bar, the scene faintly through it
inline constexpr const char* kReplayTrack = "#505a64";  // the whole ride file
inline constexpr const char* kReplayDrive = "#4fa3e0";  // a drive on it
inline constexpr const char* kReplayDriveStart = "#f0c040";  // where a drive starts
inline constexpr const char* kReplayCursor = "#ffffff";      // where the replay is
inline constexpr const char* kReplayText = "#ffffff";
// A lesson's moments, on the bar's track and as marks on the road seen from above: each the same
// colour in both places, so that the bar tells which mark is which.
inline constexpr const char* kReplayOnset = "#4fc3f7";  // the hazard sets in
inline constexpr const char* kReplaySeen = "#36d05a";   // it could first be seen; the sight clear
inline constexpr const char* kReplayReaction = "#ffb020";  // the rider's slowing key
inline constexpr const char* kReplayLastBrake =
    "#c070ff";                                         // the last moment full braking stopped short
inline constexpr const char* kReplayStop = "#ffffff";  // where the scooter stopped
inline constexpr const char* kReplayContact = "#ff3b30";    // where it met the actor
inline constexpr const char* kReplayBlocked = "#ff3b30";    // the sight line while it is blocked
inline constexpr const char* kReplayActorPath = "#ffe04a";  // where the lesson's actor goes
inline constexpr const char* kReplayConflict = "#ff40c0";   // where its way crosses the scooter's
inline constexpr const char* kReplayGhost = "#b0e8ff";      // the attentive rider, braking in time

// The lessons' list and the chosen lesson's brief.
inline constexpr const char* kLessonsPage = "#f2f3ef";
inline constexpr const char* kLessonsHead = "#1f3550";  // the list's head, the brief's title
inline constexpr const char* kLessonsHeadText = "#ffffff";
inline constexpr const char* kLessonsSubtitle = "#c9d6e6";
inline constexpr const char* kInk = "#282c34";   // a lesson's texts
inline constexpr const char* kSoft = "#6b717c";  // points not passed, the keys
inline constexpr const char* kLessonRow = "#ffffff";
inline constexpr const char* kLessonRowChosen = "#dfe9f6";
inline constexpr const char* kLessonFrameChosen = "#3b6db3";  // the chosen row's, the brief's
inline constexpr const char* kLessonFaults = "#a3312a";       // the files that were skipped
inline constexpr const char* kBriefPage = "#fbfdff";
inline constexpr const char* kBriefNote = "#5d636e";  // the keys under the brief

// The start screen, the window's veil and the sound symbol.
inline constexpr const char* kStartSky = "#8ccdf0";      // under the band picture
inline constexpr const char* kStartInk = "#0b2a5b";      // the title, the captions, the hints
inline constexpr const char* kStartFrame = "#5a7fa8";    // the missions' frame, the hint's box
inline constexpr const char* kStartCaption = "#d9eefb";  // behind the frame's caption
inline constexpr const char* kWarningInk = "#8a1010";    // what a rule asks: the stop marking
inline constexpr const char* kPauseVeil = "#99000000";   // over the paused view
inline constexpr const char* kSpeaker = "#23272c";
inline constexpr const char* kSpeakerGone = "#5b6168";  // no device to play on
inline constexpr const char* kSoundOn = "#1f8f3a";
inline constexpr const char* kHornOn = "#f08a00";
inline constexpr const char* kSoundOff = "#d0261d";  // muted, or no device
}  // namespace theme

// How a row of the lessons' and the learners' lists is drawn, chosen or not: its fill, its frame
// and the frame's width.
struct TRowLook {
  const char* fill;
  const char* frame;
  int frameWidth;
};
inline TRowLook RowLook(bool chosen) {
  return chosen ? TRowLook{theme::kLessonRowChosen, theme::kLessonFrameChosen, 2}
                : TRowLook{theme::kLessonRow, theme::kLine, 1};
}

inline QString GradeColour(char grade) {
  const int i = grade >= 'A' && grade <= 'D' ? grade - 'A' : 4;
  return QString::fromLatin1(theme::kGrades[i]);
}

// A lesson's verdict: green for passed, the lowest grade's red for not.
inline QString VerdictColour(bool passed) {
  return QString::fromLatin1(passed ? theme::kPassed : theme::kGradeBelow);
}

inline QVariantMap ThemeForQml() {
  const auto c = [](const char* colour) { return QString::fromLatin1(colour); };
  return {{QStringLiteral("line"), c(theme::kLine)},
          {QStringLiteral("chosen"), c(theme::kChosen)},
          {QStringLiteral("passed"), c(theme::kPassed)},
          {QStringLiteral("hazard"), c(theme::kHazard)},
          {QStringLiteral("finding"), c(theme::kFinding)},
          {QStringLiteral("gradeA"), c(theme::kGrades[0])},
          {QStringLiteral("gradeBelow"), c(theme::kGradeBelow)},
          {QStringLiteral("replayBar"), c(theme::kReplayBar)},
          {QStringLiteral("replayTrack"), c(theme::kReplayTrack)},
          {QStringLiteral("replayDrive"), c(theme::kReplayDrive)},
          {QStringLiteral("replayDriveStart"), c(theme::kReplayDriveStart)},
          {QStringLiteral("replayCursor"), c(theme::kReplayCursor)},
          {QStringLiteral("replayText"), c(theme::kReplayText)},
          {QStringLiteral("lessonsPage"), c(theme::kLessonsPage)},
          {QStringLiteral("lessonsHead"), c(theme::kLessonsHead)},
          {QStringLiteral("lessonsHeadText"), c(theme::kLessonsHeadText)},
          {QStringLiteral("lessonsSubtitle"), c(theme::kLessonsSubtitle)},
          {QStringLiteral("ink"), c(theme::kInk)},
          {QStringLiteral("soft"), c(theme::kSoft)},
          {QStringLiteral("lessonFrameChosen"), c(theme::kLessonFrameChosen)},
          {QStringLiteral("lessonFaults"), c(theme::kLessonFaults)},
          {QStringLiteral("briefPage"), c(theme::kBriefPage)},
          {QStringLiteral("briefNote"), c(theme::kBriefNote)},
          {QStringLiteral("startSky"), c(theme::kStartSky)},
          {QStringLiteral("startInk"), c(theme::kStartInk)},
          {QStringLiteral("startFrame"), c(theme::kStartFrame)},
          {QStringLiteral("startCaption"), c(theme::kStartCaption)},
          {QStringLiteral("warningInk"), c(theme::kWarningInk)},
          {QStringLiteral("pauseVeil"), c(theme::kPauseVeil)},
          {QStringLiteral("speaker"), c(theme::kSpeaker)},
          {QStringLiteral("speakerGone"), c(theme::kSpeakerGone)},
          {QStringLiteral("soundOn"), c(theme::kSoundOn)},
          {QStringLiteral("hornOn"), c(theme::kHornOn)},
          {QStringLiteral("soundOff"), c(theme::kSoundOff)}};
}
