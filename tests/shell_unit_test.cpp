// The parts of the shell that need no window: the command line, key translation, the mapping
// between the simulator's frame and Qt's and needle and headlight geometry.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QQuaternion>
#include <QVector3D>
#include <cmath>
#include <functional>

#include "app/form.h"
#include "shell/view/coordinates.h"
#include "shell/input/key_map.h"
#include "shell/input/key_translation.h"
#include "shell/app/options.h"
#include "shell/view/panel_notes.h"
#include "platform/headless.h"
#include "platform/properties.h"
#include "shell/view/view_sync.h"
#include "shell/window/main_window.h"
#include "audio/audio_media.h"
#include "audio/engine_pitch.h"
#include "shell/audio/engine_sound.h"
#include "shell/audio/replay_sound.h"
#include "shell/scene/far_scenery.h"

namespace {

// ---- command line ------------------------------------------------------------------------------
struct OptionCase {
  // Just the arguments, without a program name in front. They are already split into words, as a
  // shell would hand them over.
  std::vector<std::string> args;
  // "0" selects English and "1" Japanese, the same values the form's languageSwitch takes in the
  // panel tests below.
  std::string text1;
  bool help, version;
  // With this set, a case checks only that some error is reported. The other expected fields are
  // then placeholders, because the loop skips them.
  bool error;
};

TEST(Options, ReadsLanguageHelpVersionAndRefusesTheRest) {
  const OptionCase cases[] = {
      {{}, "1", false, false, false},  // shipped default: Japanese
      {{"--lang", "en"}, "0", false, false, false},
      {{"--lang=ja"}, "1", false, false, false},
      {{"--lang", "en", "--lang", "ja"}, "1", false, false, false},  // the last one wins
      {{"--help"}, "1", true, false, false},
      {{"-h"}, "1", true, false, false},
      {{"--version"}, "1", false, true, false},
      {{"--lang", "de"}, "1", false, false, true},
      {{"--lang"}, "1", false, false, true},      // value missing
      {{"--help=yes"}, "1", false, false, true},  // a switch takes no value
      {{"--speed", "3"}, "1", false, false, true},
  };
  for (const auto& c : cases) {
    // The joined line serves the failure messages and is also searched below to work out the
    // expected languageGiven.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const TOptions o = ParseOptions(c.args);
    EXPECT_EQ(o.error.empty(), !c.error) << "args: " << line << "error: " << o.error;
    if (c.error) continue;
    EXPECT_EQ(o.text1, c.text1) << "args: " << line << "- wrong text for Text1";
    // Text "1" is both the default and the result of --lang ja, so only languageGiven tells an
    // explicit choice from none. The expectation is a substring search: a new case with "--lang"
    // inside another word would count as a given language.
    EXPECT_EQ(o.languageGiven, line.find("--lang") != std::string::npos)
        << "args: " << line << "- only --lang overrides the language setting";
    EXPECT_EQ(o.help, c.help) << "args: " << line;
    EXPECT_EQ(o.version, c.version) << "args: " << line;
  }
}

TEST(Options, UsageListsEveryOption) {
  const std::string usage = UsageText("torvelin");
  for (const char* name : {"--lang", "--help", "--version", "--data-dir", "--no-record",
                           "--dump-on-exit", "--replay", "--replay-view"})
    EXPECT_NE(usage.find(name), std::string::npos) << name << " missing from the usage text";
  // Within 80 columns, the help of a long option wrapped under its column: nothing is lost.
  std::string flat;  // the usage with every run of blanks and line ends made one blank
  size_t from = 0;
  while (from < usage.size()) {
    const size_t end = usage.find('\n', from);
    const std::string line = usage.substr(from, end - from);
    EXPECT_LE(line.size(), 80u) << line;
    if (line.rfind(std::string(24, ' '), 0) == 0) {
      EXPECT_NE(line[24], ' ') << line;
    }
    for (const char c : line + ' ')
      if (c != ' ' || (!flat.empty() && flat.back() != ' ')) flat += c;
    from = end + 1;
  }
  for (const char* whole :
       {"--frame-stats[=FROM:TO] at the end, print frames per second and frame times to standard "
        "error, over the ride or over seconds FROM to TO after the engine start",
        "--replay-from DRIVE:SECONDS with --replay, begin at SECONDS into drive DRIVE (1 for the "
        "first) of the ride",
        "--replay-view VIEW with --replay, open in VIEW: rider (the rider's own), above (a "
        "lesson's hazard from high above) or seat (from its other road user's seat)",
        "--lang en|ja language of the texts for this run (default: as set with F5, at first the "
        "system's)"})
    EXPECT_NE(flat.find(whole), std::string::npos) << whole << "\nin: " << flat;
}

TEST(Options, ReplayFromWithoutAReplayIsRefused) {
  EXPECT_EQ(ParseOptions({"--replay-from", "2:41.5"}).error,
            "--replay-from needs --replay FILE: it tells where to begin in that ride");
  EXPECT_EQ(ParseOptions({"--replay-from", "2:41.5", "--replay", "f"}).error, "");
}

// The view a replay opens in: one of three names, the last given winning, and only beside a ride
// to watch.
TEST(Options, ReplayViewNamesTheViewTheReplayOpensIn) {
  const struct {
    std::vector<std::string> args;
    std::string view, error;
  } cases[] = {
      {{"--replay", "f"}, "", ""},
      {{"--replay", "f", "--replay-view", "above"}, "above", ""},
      {{"--replay-view=seat", "--replay", "f"}, "seat", ""},
      {{"--replay", "f", "--replay-view", "above", "--replay-view", "rider"}, "rider", ""},
      {{"--replay", "f", "--replay-view", "Above"},
       "",
       "--replay-view takes rider, above or seat, not 'Above'"},
      {{"--replay", "f", "--replay-view", ""},
       "",
       "--replay-view takes rider, above or seat, not ''"},
      {{"--replay-view", "above"},
       "",
       "--replay-view needs --replay FILE: it tells how to watch that ride"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const TOptions o = ParseOptions(c.args);
    EXPECT_EQ(o.error, c.error) << line;
    if (c.error.empty()) {
      EXPECT_EQ(o.replayView, c.view) << line;
    }
  }
}

// The report card's two file names; an option where the second should be is no file name. Given
// twice, the last pair wins whole, and --drive counts only beside it.
TEST(Options, ReportPdfTakesTheRideAndTheOutputAndADrive) {
  const TOptions o = ParseOptions({"--report-pdf", "a ride.ride", "card.pdf", "--drive", "2"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.reportRide, "a ride.ride");
  EXPECT_EQ(o.reportOut, "card.pdf");
  EXPECT_EQ(ParseOptions({"--report-pdf", "a.ride", "--lang", "ja"}).error,
            "--report-pdf needs a ride file and the PDF file to write");
  EXPECT_EQ(o.reportDrive, 2);
  const TOptions twice = ParseOptions(
      {"--report-pdf", "a.ride", "a.pdf", "--lang", "ja", "--report-pdf", "b.ride", "b.pdf"});
  ASSERT_EQ(twice.error, "");
  EXPECT_EQ(twice.reportRide, "b.ride");
  EXPECT_EQ(twice.reportOut, "b.pdf");
  EXPECT_EQ(twice.text1, "1");
  EXPECT_EQ(twice.reportDrive, 0) << "the last drive unless one is named";
  EXPECT_EQ(ParseOptions({"--drive", "1"}).error,
            "--drive needs --report-pdf RIDEFILE OUT.pdf: it tells which drive to print");
}

// The learners' record's file name; none, or beside a report card, is refused, and the last given
// wins.
TEST(Options, ExportCsvTakesTheFileToWrite) {
  EXPECT_EQ(ParseOptions({"--export-csv", "record.csv", "--data-dir", "d"}).exportCsv,
            "record.csv");
  EXPECT_EQ(ParseOptions({"--export-csv=a.csv", "--export-csv", "b.csv"}).exportCsv, "b.csv");
  EXPECT_EQ(ParseOptions({"--export-csv"}).error, "--export-csv needs a value (OUT.csv)");
  EXPECT_EQ(ParseOptions({"--export-csv="}).error, "--export-csv needs the CSV file to write");
  EXPECT_EQ(ParseOptions({"--export-csv", "r.csv", "--report-pdf", "a.ride", "a.pdf"}).error,
            "--export-csv and --report-pdf are runs of their own: give one of them");
}

// Every option on one line, in both spellings of a value, and the switches' short names.
TEST(Options, ReadsEveryOptionInEitherSpellingOfItsValue) {
  // The value of --frame-stats is split at the colon: "2.5:10" gives a start of 2.5 and an end of
  // 10.
  const TOptions o =
      ParseOptions({"--lang=en", "--no-smoothing", "--frame-stats=2.5:10", "--frame-log",
                    "-frames.log", "--plain-engine-sound", "--audio-stats", "-v", "-h"});
  // ASSERT rather than EXPECT: if the line was refused, the fields below mean nothing and their
  // failures would hide the real message.
  ASSERT_EQ(o.error, "") << "a line of valid options was refused";
  EXPECT_EQ(o.text1, "0");
  EXPECT_FALSE(o.smoothing);
  EXPECT_TRUE(o.frameStats);
  // Exact comparison is fine here because 2.5 has an exact binary form. A value such as 0.1 could
  // need a tolerance.
  EXPECT_EQ(o.frameStatsFrom, 2.5);
  EXPECT_EQ(o.frameStatsTo, 10);
  EXPECT_EQ(o.frameLog, "-frames.log")
      << "the value after --frame-log is taken whatever it looks like";
  EXPECT_TRUE(o.plainEngineSound);
  EXPECT_TRUE(o.audioStats);
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);

  // --frame-log appears in both spellings, so the later one must win whichever way each was
  // written.
  const TOptions bare =
      ParseOptions({"--frame-stats", "--frame-log=a.log", "--frame-log", "b.log"});
  ASSERT_EQ(bare.error, "");
  EXPECT_TRUE(bare.frameStats);
  EXPECT_EQ(bare.frameStatsTo, -1) << "--frame-stats without '=' covers the whole ride";
  EXPECT_EQ(bare.frameLog, "b.log") << "the last --frame-log wins";

  // "-d" looks like an option but follows --data-dir, so it is taken as the folder. The ride name
  // keeps its space because each vector element is one whole argument.
  const TOptions rides = ParseOptions(
      {"--data-dir", "-d", "--no-record", "--dump-on-exit=end.json", "--replay", "a ride.ride"});
  ASSERT_EQ(rides.error, "");
  EXPECT_EQ(rides.dataDir, "-d");
  EXPECT_FALSE(rides.record);
  EXPECT_EQ(rides.dumpOnExit, "end.json");
  EXPECT_EQ(rides.replay, "a ride.ride");
  EXPECT_TRUE(ParseOptions({}).record) << "every session is recorded unless told otherwise";
}

// The words the user sees for each fault of the command line: they name the option and what it
// takes, and a line with one fault names that one.
TEST(Options, NamesTheFaultAndWhatTheOptionTakes) {
  // The whole message is compared, not a part of it, so a change of wording in the parser has to
  // be repeated here. In {"--lang=", "en"} the empty text after '=' already is the value: the
  // parser must not borrow "en", and must stop at this fault instead of going on to call "en" an
  // unknown option.
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--speed", "3"}, "unknown option '--speed'"},
      {{"--speed=3"}, "unknown option '--speed=3'"},
      {{"--lang", "en", "ride"}, "unknown option 'ride'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-lang", "en"}, "unknown option '-lang'"},
      {{"--"}, "unknown option '--'"},
      {{"--lang", "de"}, "--lang takes en or ja, not 'de'"},
      {{"--lang", "--help"}, "--lang takes en or ja, not '--help'"},  // the next word is the value
      {{"--lang=de"}, "--lang takes en or ja, not 'de'"},
      {{"--lang="}, "--lang takes en or ja, not ''"},
      {{"--lang=", "en"}, "--lang takes en or ja, not ''"},
      {{"--lang"}, "--lang needs a value (en|ja)"},
      {{"--no-smoothing", "--frame-log"}, "--frame-log needs a value (FILE)"},
      {{"--frame-log="}, "--frame-log needs a file name"},
      {{"--frame-log", ""}, "--frame-log needs a file name"},
      {{"--frame-stats="}, "--frame-stats= needs a value (FROM:TO)"},
      {{"--frame-stats=6"}, "--frame-stats takes FROM:TO in seconds, not '6'"},
      {{"--frame-stats=-1:5"}, "--frame-stats takes FROM:TO in seconds, not '-1:5'"},
      {{"--frame-stats=9:9"}, "--frame-stats takes FROM:TO in seconds, not '9:9'"},
      {{"--frame-stats", "6:26"}, "unknown option '6:26'"},  // its value only after '='
      {{"--frame-stats=true"}, "--frame-stats takes FROM:TO in seconds, not 'true'"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--version="}, "--version takes no value"},
      {{"--no-smoothing=true"}, "--no-smoothing takes no value"},
      {{"--audio-stats=1"}, "--audio-stats takes no value"},
      {{"--no-record=yes"}, "--no-record takes no value"},
      {{"--data-dir"}, "--data-dir needs a value (DIR)"},
      {{"--data-dir="}, "--data-dir needs a folder"},
      {{"--dump-on-exit", ""}, "--dump-on-exit needs a file name"},
      {{"--replay"}, "--replay needs a value (FILE)"},
      {{"--lang", "en", "--lang", "fr"}, "--lang takes en or ja, not 'fr'"},
  };
  for (const auto& c : cases) {
    std::string line;
    // Each argument is quoted so that an empty one stays visible in a failure: {"--frame-log", ""}
    // prints as '--frame-log' ''.
    for (const auto& a : c.args) line += "'" + a + "' ";
    EXPECT_EQ(ParseOptions(c.args).error, c.error) << "args: " << line;
  }
}

// ---- keys --------------------------------------------------------------------------------------
TEST(KeyTranslation, ArrowsAndFunctionKeysByCodeEverythingElseByCharacter) {
  // In each expected press just one of the two members is set: a code with character 0, or a
  // character with code 0. An empty optional means the key gives no press at all.
  struct Case {
    int qtKey;
    QString text;
    std::optional<TKeyPress> expected;
  } const cases[] = {
      {Qt::Key_Left, "", TKeyPress{37, 0}},
      {Qt::Key_Up, "", TKeyPress{38, 0}},
      {Qt::Key_Right, "", TKeyPress{39, 0}},
      {Qt::Key_Down, "", TKeyPress{40, 0}},
      {Qt::Key_F1, "", TKeyPress{112, 0}},
      {Qt::Key_F2, "", TKeyPress{113, 0}},
      {Qt::Key_I, "i", TKeyPress{0, U'i'}},
      {Qt::Key_I, "I", TKeyPress{0, U'I'}},  // Shift or Caps Lock: the handler must see 'I'
      {Qt::Key_1, "1", TKeyPress{0, U'1'}},
      {Qt::Key_Exclam, "!", TKeyPress{0, U'!'}},
      {Qt::Key_A, QString::fromUtf8("あ"), TKeyPress{0, U'あ'}},  // an input method's character
      {Qt::Key_Shift, "", std::nullopt},
      {Qt::Key_F3, "", std::nullopt},
      {Qt::Key_Control, "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = TranslateKey(c.qtKey, c.text);
    EXPECT_EQ(got.has_value(), c.expected.has_value()) << "Qt key " << c.qtKey;
    // Both must hold a value before they are dereferenced. If only one does, the check above has
    // already failed; if neither does, there is nothing left to compare.
    if (got && c.expected) {
      EXPECT_EQ(got->code, c.expected->code) << "Qt key " << c.qtKey;
      EXPECT_EQ(got->character, c.expected->character) << "Qt key " << c.qtKey;
    }
  }
}

// ---- the frame mapping -------------------------------------------------------------------------
void ExpectNear(const QVector3D& got, const QVector3D& want, const char* what) {
  // The tolerance absorbs float rounding in the quaternion arithmetic. A failure is reported at
  // these lines and not at the caller's, so the text in what is needed to tell which check it came
  // from.
  EXPECT_NEAR(got.x(), want.x(), 1e-4) << what;
  EXPECT_NEAR(got.y(), want.y(), 1e-4) << what;
  EXPECT_NEAR(got.z(), want.z(), 1e-4) << what;
}

// X stays, Y and Z change sign. Negating two axes amounts to a half turn about X and not a mirror
// image, so left and right are not swapped.
TEST(Coordinates, PositionsFlipYAndZ) {
  ExpectNear(ToQtPosition({0, -0.6f, -5}), {0, 0.6f, 5},
             "scooter: above the road, behind the origin");
  ExpectNear(ToQtPosition({-11.7f, 0, 150}), {-11.7f, 0, -150}, "building 8: ahead is Qt -Z");
}

// Qt directions: ahead (-Z), up (+Y), right (+X).
const QVector3D kAhead(0, 0, -1), kUp(0, 1, 0), kRight(1, 0, 0);

TEST(Coordinates, HeadingToTheRightTurnsTheNoseRight) {
  TRotationAngle r;
  r.SetY(90);  // the heading grows clockwise seen from above: 90 is system +X
  // One rotated vector can't show a turn about that vector itself. Checking both the nose and the
  // top pins down the whole rotation.
  const QQuaternion q = ToQtRotation(r.Orientation());
  ExpectNear(q.rotatedVector(kAhead), kRight, "heading 90 should face right");
  ExpectNear(q.rotatedVector(kUp), kUp, "a heading keeps the body upright");
}

TEST(Coordinates, PositiveRollLeansTheTopToTheRight) {
  // Right turns roll the body to 10..70 degrees.
  TRotationAngle r;
  // A unit up vector leaned by 30 degrees ends at x = sin 30 = 0.5 and y = cos 30 = 0.866. The
  // limit of 0.45 on x is mainly there to catch a wrong sign.
  r.SetZ(30);
  const QVector3D up = ToQtRotation(r.Orientation()).rotatedVector(kUp);
  EXPECT_GT(up.x(), 0.45) << "a right lean must tilt the top to +X (right)";
  EXPECT_NEAR(up.y(), std::cos(30 * M_PI / 180), 1e-4);
  // A left lean is written as 360 - n.
  TRotationAngle left;
  // 330 is 360 - 30, so the top lands at x = -0.5, the mirror of the case above.
  left.SetZ(330);
  EXPECT_LT(ToQtRotation(left.Orientation()).rotatedVector(kUp).x(), -0.45)
      << "roll 330 is a left lean";
}

TEST(Coordinates, CameraPitch340LooksDownTwentyDegrees) {
  TRotationAngle r;
  // A pitch of 340 is the same as -20, so the view direction becomes y = -sin 20 = -0.342 and z =
  // -cos 20 = -0.940.
  r.Init(340, 0, 0);
  const QVector3D view = ToQtRotation(r.Orientation()).rotatedVector(kAhead);
  EXPECT_NEAR(view.y(), -std::sin(20 * M_PI / 180), 1e-4) << "the start camera must look down";
  // The check on y alone would also pass for a camera looking down backwards. This one makes sure
  // it still looks ahead, along -Z.
  EXPECT_LT(view.z(), -0.9);
}

TEST(Coordinates, HeadingThenRollComposesAboutTheTurnedAxis) {
  // As the tick writes it: heading 90, then roll 30. Facing right (Qt +X), the rider's right
  // hand side is Qt +Z, and that is where a right lean must tilt the top.
  TRotationAngle r;
  r.SetY(90);
  r.SetZ(30);
  // If the roll were applied about the fixed forward axis after the heading, the nose, by then on
  // +X, would dip to y = -0.5 and the top would tilt towards +X instead of +Z. The two checks
  // below catch both effects.
  const QQuaternion q = ToQtRotation(r.Orientation());
  ExpectNear(q.rotatedVector(kAhead), kRight, "the roll must not change where the nose points");
  EXPECT_GT(q.rotatedVector(kUp).z(), 0.45) << "facing +X, the rider's right is Qt +Z";
}

// ---- needles and the headlight cone ------------------------------------------------------------
TEST(Needles, PivotAtTheDialCentreWithHalfTheBoxAsLength) {
  TLine line("Line5");
  line.Position.X = 409;
  line.Position.Y = 528;
  line.Width = 80;
  line.Height = 50;
  // Worked through: 409 + 80 * 0.5 = 449 across and 528 + 50 * 0.2 * 0.1 = 529 down. The width
  // thus sets both the pivot's X and the needle's length, while the height barely moves the pivot.
  const TNeedleGeometry g = NeedleGeometry(line);
  EXPECT_DOUBLE_EQ(g.PivotX(), 449) << "pivot: Position.X + Width * 0.5";
  EXPECT_DOUBLE_EQ(g.PivotY(), 529) << "pivot: Position.Y + Height * 0.2 * 0.1";
  EXPECT_DOUBLE_EQ(g.length, 40);
  EXPECT_DOUBLE_EQ(g.thickness, 2) << "a stroke of 10 scaled by 0.2";
}

TEST(Headlight, ConeFollowsTheExponentWithinTheCutOff) {
  // The first argument is a half angle, while coneAngle is the full opening, so a cut-off of 60
  // alone would allow 120 degrees. With a cosine falloff, cos 20 to the power 75 is about 0.01,
  // which is why the cone must come out far narrower.
  const TSpotCone narrow = SpotCone(60, 75);
  EXPECT_GT(narrow.coneAngle, 20);
  EXPECT_LT(narrow.coneAngle, 45) << "exponent 75 leaves little light beyond 20 degrees";
  // The inner cone must stay strictly smaller, or no soft edge is left between full light and
  // none.
  EXPECT_LT(narrow.innerConeAngle, narrow.coneAngle);
  const TSpotCone plain = SpotCone(30, 0);
  EXPECT_DOUBLE_EQ(plain.coneAngle, 60) << "without an exponent the cut-off (half angle) rules";
  // A low exponent spreads the light widely, so here the cut-off is the limit: twice 5 degrees.
  EXPECT_LE(SpotCone(5, 1).coneAngle, 10) << "never wider than the cut-off";
}

TEST(KeyMap, TheDefaultsAreTheRidesOwnKeysAndEachKeyIsOneCommand) {
  const TKeyMap keys;
  EXPECT_FALSE(keys.Clash());
  // The cast relies on the commands being numbered from 0 without gaps, up to kCommandCount.
  for (size_t i = 0; i < kCommandCount; ++i) {
    const auto command = static_cast<TCommand>(i);
    const TKey& key = keys.Key(command);
    // Going from command to key and back also exposes a shared default key: the lookup can return
    // only one of the two commands, so the other fails here.
    EXPECT_EQ(keys.CommandFor(key), command) << InfoOf(command).id;
    EXPECT_EQ(KeyNamed(KeyName(key)), key)
        << InfoOf(command).id << ": named " << KeyName(key).toStdString();
    // A ride command presses what its default key always pressed; the window's press nothing.
    const auto press = RidePress(command);
    // The order of the enumeration carries meaning: commands before Pause belong to the ride,
    // Pause and those after it to the window. A ride command added behind Pause would be held to
    // the wrong rule.
    if (command < TCommand::Pause) {
      ASSERT_TRUE(press) << InfoOf(command).id;
      // RidePress is given the command and not the key map, so its answer has to match what the
      // default key translates to, whatever key the user binds later.
      EXPECT_EQ(press, TranslateKey(key.qtKey, key.text)) << InfoOf(command).id;
    } else {
      EXPECT_FALSE(press) << InfoOf(command).id;
    }
  }
}

TEST(KeyMap, ThePadsDefaultCommandsPressWhatItsButtonsAlwaysPressed) {
  EXPECT_EQ(PadPresses(DefaultPadCommands()), DefaultButtonPresses());
  TPadCommands commands = DefaultPadCommands();
  // Reassigning one button must change what it presses: Start now has to give the 'q' of the quit
  // command.
  commands[static_cast<size_t>(TPadButton::Start)] = TCommand::Quit;
  EXPECT_EQ(PadPresses(commands)[static_cast<size_t>(TPadButton::Start)], (TKeyPress{0, U'q'}));
  // Settings is a command of the window and has no ride press, so a pad button may not be given
  // it.
  EXPECT_FALSE(PadMayGive(TCommand::Settings));
}

TEST(KeyMap, KeysAreKnownByTheirCharacterElseByTheirCode) {
  const struct {
    int qtKey;
    QString text;
    // A key is held either as its character with qtKey 0, or as its Qt code with empty text.
    // Ctrl+A arrives with control character 1 as its text, which can't name a key, so the code is
    // used. Space goes by its code too, although it has a text.
    TKey key;
    std::optional<TCommand> command;  // with the defaults
  } cases[] = {
      {Qt::Key_A, "a", {0, "a"}, TCommand::BrakeUp},
      {Qt::Key_A, "A", {0, "A"}, std::nullopt},  // Shift: another key, as the form had it
      {Qt::Key_A, QString(QChar(1)), {Qt::Key_A, {}}, std::nullopt},  // Ctrl+A
      {Qt::Key_Up, "", {Qt::Key_Up, {}}, TCommand::ThrottleUp},
      {Qt::Key_F11, "", {Qt::Key_F11, {}}, TCommand::FullScreen},
      {Qt::Key_Space, " ", {Qt::Key_Space, {}}, std::nullopt},
      {Qt::Key_Shift, "", {}, std::nullopt},  // a modifier alone is no key
  };
  const TKeyMap keys;
  for (const auto& c : cases) {
    const TKey key = KeyOf(c.qtKey, c.text);
    EXPECT_EQ(key, c.key) << c.text.toStdString();
    // An empty expectation means no default command is bound. The lone Shift yields the empty key,
    // and looking that up must find nothing either.
    EXPECT_EQ(keys.CommandFor(key), c.command) << c.text.toStdString();
  }
  EXPECT_EQ(KeyNamed("Space"), (TKey{Qt::Key_Space, {}}));
  EXPECT_FALSE(KeyNamed("Ctrl+A").Valid()) << "combinations are not keys of their own";
  EXPECT_FALSE(KeyNamed("Nonsense").Valid());

  TKeyMap rebound;
  // 'a' already belongs to BrakeUp. Set accepts the double binding, and it is Clash that reports
  // the pair, so a caller has to ask for it.
  rebound.Set(TCommand::Horn, {0, "a"});
  // ASSERT, because the next two lines dereference the result and must not run when no clash was
  // found.
  ASSERT_TRUE(rebound.Clash());
  EXPECT_EQ(rebound.Clash()->first, TCommand::BrakeUp);
  EXPECT_EQ(rebound.Clash()->second, TCommand::Horn);
}

// ---- the panel's notes ----------------------------------------------------------------------------
// The readings the tooltips give for the instruments as the form shows them.
std::string NoteFor(const TForm1& form, const std::string& image) {
  for (const auto& [name, note] : InstrumentNotes(form, HintKeys(TKeyMap())))
    if (name == image) return note;
  return "(no note for " + image + ")";
}

TEST(PanelNotes, TooltipsReadTheInstrumentsInTheLanguageShown) {
  // Declared before the form, so it is destroyed after it: the form is built on what this object
  // provides.
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.languageSwitch.Text = "0";
  form.FormCreate();
  struct Case {
    const char* what;
    // Changes the form just before its note is read. All cases share one form and nothing is reset
    // between them, so earlier changes stay in place; each case therefore reads only the
    // instrument it has set itself.
    std::function<void(TForm1&)> set;
    const char* image;
    const char* english;
    const char* japanese;
  } const cases[] = {
      // 3 degrees of needle per km/h; the levers as the gauge shows them
      {"speed",
       [](TForm1& f) {
         // At 3 degrees per km/h, 90 degrees read as 30 km/h. The brake is left alone and shows
         // its starting 0 of 3.
         f.speedNeedle.RotationAngle = 90;
         f.giAcceleration = 4;
       },
       "Image10", "Speedometer: 30 km/h\nLevers: brake 0/3, throttle 4/6",
       "速度計：30 km/h\nレバー：ブレーキ 0/3、スロットル 4/6"},
      // the disc turns against the roll: -30 is a right lean of 30
      {"right lean", [](TForm1& f) { f.rollDisc.RotationAngle = -30; }, "Image6",
       "Attitude: 30° lean right", "姿勢計：右に 30° 傾き"},
      {"left lean", [](TForm1& f) { f.rollDisc.RotationAngle = 20; }, "Image6",
       "Attitude: 20° lean left", "姿勢計：左に 20° 傾き"},
      // the card turns against the heading: -90 is heading east
      {"heading east", [](TForm1& f) { f.compassCard.RotationAngle = -90; }, "Image5",
       "Compass: heading 90° (E)", "方位計：90°（東）"},
      {"heading north-west", [](TForm1& f) { f.compassCard.RotationAngle = -675; }, "Image5",
       "Compass: heading 315° (NW)", "方位計：315°（北西）"},
      // the key at its running position is ON, not a START of its own
      {"engine running", [](TForm1& f) { f.ignitionKey.RotationAngle = 210; }, "Image7",
       "Ignition: ON, engine running", "イグニッション：ON（エンジン作動中）"},
      {"warning lamp lit", [](TForm1& f) { f.speedWarningLamp.Bitmap = "PngImage_speed_h"; },
       "Image9", "Speed warning lamp: lit (lights from 38 km/h)",
       "速度警告灯：点灯（38 km/h から点灯）"},
      {"left signal", [](TForm1& f) { f.gbWinkerL = true; }, "Image2", "Left turn signal: flashing",
       "左ウインカー：点滅中"},
  };
  for (const Case& c : cases) {
    c.set(form);
    // Needed on every pass, since the previous one left the switch on Japanese. Notes are built
    // afresh from the form at each call, so flipping the switch is enough and FormCreate need not
    // run again.
    form.languageSwitch.Text = "0";
    EXPECT_EQ(NoteFor(form, c.image), c.english) << c.what;
    form.languageSwitch.Text = "1";
    EXPECT_EQ(NoteFor(form, c.image), c.japanese) << c.what;
  }
}

// The hints name the keys as the rider has set them: the defaults as the panel has always said
// them, and a key changed in the settings by its new name, in either language.
TEST(PanelNotes, HintsNameTheRidersKeys) {
  const THintKeys defaults = HintKeys(TKeyMap());
  EXPECT_EQ(NewcomerHint(true, defaults),
            "First ride: a brake → i engine → z brake off → ↑ throttle · F1 all keys");
  EXPECT_EQ(MoreKeysLine(true, defaults, true),
            "More keys: F3 ride report · F4 past drives · F5 settings · F6 lessons · F11 full "
            "screen · Pause/Esc pause · m mission");
  EXPECT_EQ(MoreKeysLine(false, defaults),
            "その他のキー：F3 走行レポート · F4 過去の走行 · F5 設定 · F6 教習 · F11 全画面 · "
            "Pause/Esc 一時停止 · m ミッション · r もう一度走る（レポート） · w 再生（レポート）");

  TKeyMap keys;
  keys.Set(TCommand::BrakeUp, {0, "b"});
  keys.Set(TCommand::ThrottleUp, {Qt::Key_PageUp, {}});
  keys.Set(TCommand::Lessons, {Qt::Key_F7, {}});
  keys.Set(TCommand::Mission, {0, "n"});
  keys.Set(TCommand::Sound, {0, "o"});
  const THintKeys rebound = HintKeys(keys);
  EXPECT_EQ(NewcomerHint(true, rebound),
            "First ride: b brake → i engine → z brake off → PgUp throttle · F1 all keys");
  for (const bool english : {true, false}) {
    const std::string more = MoreKeysLine(english, rebound);
    EXPECT_NE(more.find("F7 "), std::string::npos) << more;
    EXPECT_EQ(more.find("F6 "), std::string::npos) << more;
    EXPECT_NE(more.find(" n "), std::string::npos) << more;
    EXPECT_EQ(more.find(" m "), std::string::npos) << more;
  }
  EXPECT_EQ(SoundNote({TSoundSymbol::Off, false}, true, rebound), "Sound: off (o switches it on)");
  EXPECT_EQ(SoundNote({TSoundSymbol::On, false}, false, rebound), "サウンド：オン（o でオフ）");
}

// F1's list names the rider's keys too: the default map names them as the core's list always has
// (the trace tool's list is the program's), a changed key by its new name in either language.
TEST(PanelNotes, KeyListNamesTheRidersKeys) {
  EXPECT_EQ(RideKeyNames(TKeyMap()), TRideKeyNames{});
  EXPECT_EQ(KeyListLines(true, RideKeyNames(TKeyMap())), KeyListLines(true));

  TKeyMap keys;
  keys.Set(TCommand::BrakeUp, {0, "b"});
  keys.Set(TCommand::ThrottleUp, {Qt::Key_PageUp, {}});
  keys.Set(TCommand::Quit, {Qt::Key_F9, {}});
  const std::vector<std::string> en = KeyListLines(true, RideKeyNames(keys));
  ASSERT_EQ(en.size(), KeyListLines(true).size());
  EXPECT_EQ(en[3], "Accelerator(＋) : ｢PgUp｣");
  EXPECT_EQ(en[7], "Brake(＋) : ｢b｣");
  EXPECT_EQ(en[18], "Quit : ｢F9｣");
  EXPECT_EQ(en[8], "Brake(－) : ｢z｣") << "a key left alone keeps its name";
  const std::vector<std::string> ja = KeyListLines(false, RideKeyNames(keys));
  EXPECT_EQ(ja[0], "アクセル(＋) : 「PgUp」 アクセル(－) : 「↓」");
  EXPECT_EQ(ja[2], "ブレーキ(＋) : 「b」 ブレーキ(－) : 「z」");
  EXPECT_EQ(ja[10], "終了 : 「F9」");
}

TEST(PanelNotes, SoundSymbolFollowsTheSoundSwitchTheDeviceAndTheHorn) {
  THeadlessPlatform platform;
  TForm1 form(platform.Platform(), BuildSoundPaths(GetCurrentDir()));
  form.languageSwitch.Text = "0";
  form.FormCreate();
  EXPECT_EQ(SoundState(form, true).symbol, TSoundSymbol::Off) << "sound starts switched off";
  EXPECT_EQ(SoundState(form, false).symbol, TSoundSymbol::Off) << "off is off, device or none";
  form.FormKeyDown(0, U'v');
  EXPECT_EQ(SoundState(form, true).symbol, TSoundSymbol::On);
  EXPECT_EQ(SoundState(form, false).symbol, TSoundSymbol::NoDevice);
  EXPECT_FALSE(SoundState(form, true).horn);
  for (char32_t c : {U'a', U'i', U'h'}) form.FormKeyDown(0, c);
  EXPECT_TRUE(SoundState(form, true).horn) << "the horn sounds after h with the ignition on";
  EXPECT_EQ(SoundNote(SoundState(form, true), true, HintKeys(TKeyMap())),
            "Sound: on (v switches it off)\nHorn sounding");
  // The horn plays out as the media clock runs on; then the symbol shows it no more.
  for (int i = 0; i < 100 && SoundState(form, true).horn; ++i) {
    platform.Media.Advance(1'000'000);
    form.DeliverTimerEvent();
  }
  EXPECT_FALSE(SoundState(form, true).horn) << "the horn never ended";
}

TEST(ViewUse, EveryPropertyOfTheCoreIsShownPlacedOrKnownToBeFixed) {
  for (TComponentKind kind : AllKinds())
    for (const TProperty& p : PropertiesOf(kind)) {
      // Walking every kind and property means one newly added to the core fails here until ViewUse
      // has an answer for it.
      const TViewUse use = ViewUse(kind, p.name);
      EXPECT_NE(use, TViewUse::Unknown)
          << KindName(kind) << '.' << p.name << ": the view must be told how it shows it";
      // This holds in both directions: a property shown by an item must have a binding, and one
      // handled in another way must have none.
      EXPECT_EQ(ItemBinding(kind, p.name) != nullptr, use == TViewUse::Item)
          << KindName(kind) << '.' << p.name;
    }
  EXPECT_EQ(ViewUse(TComponentKind::Label, "Bitmap"), TViewUse::Unknown)
      << "a label has no picture";
  // Qt's own names where they differ from the core's.
  EXPECT_STREQ(ItemBinding(TComponentKind::GroupBox, "Text")->itemProperty, "title");
  // STREQ compares the characters; EXPECT_EQ on C strings would compare only the pointers.
  EXPECT_STREQ(ItemBinding(TComponentKind::RadioButton, "IsChecked")->itemProperty, "checked");
  // 15.5 is exact in both float and double, so the converted value can be compared without a
  // tolerance.
  EXPECT_EQ(ItemBinding(TComponentKind::Label, "FontSize")->convert(TPropertyValue(15.5f)),
            QVariant(15.5));
}

// ---- the engine's pitch, in the ride and in its replay ------------------------------------------
// The replay pitches its engine by the speed as the ride does: at each speed the voice of each
// running sound plays at the rate the core's pitch gives it, on the program's mixer (its players
// made by the form, as the program makes them) and on the replay's. With the plain engine sound
// the replay's stay at the recordings' own pitch.
TEST(EnginePitch, TheReplayIsPitchedByTheSpeedAsTheRideIs) {
  TMixer mixer;
  TMixerMedia media(mixer);
  THeadlessPlatform headless;
  const TPlatform platform{media, headless.Dialogs, headless.Application, headless.Resources};
  TForm1 ride(platform, BuildSoundPaths(GetCurrentDir()));
  ride.FormCreate();
  TForm1 replayed(headless.Platform(), BuildSoundPaths(GetCurrentDir()));
  replayed.FormCreate();
  TReplaySound sound(/*plainEngine=*/false), plain(/*plainEngine=*/true);
  const auto rate = [](const TMixerMedia& m, const TMediaPlayer& player) {
    const TMixerMediaEngine* e = m.Engine(player.Name);
    return e ? e->Rate() : -1.0;
  };
  for (const double speed : {0.0, 0.2, 0.45, 0.46, 1.1, 1.8, 2.5}) {
    SCOPED_TRACE(speed);
    ride.gdAcceleration = replayed.gdAcceleration = speed;
    FollowEnginePitch(media, ride);
    sound.Follow(replayed, /*audible=*/false);
    plain.Follow(replayed, /*audible=*/false);
    EXPECT_EQ(rate(media, ride.running1Player), Running1Rate(speed));
    EXPECT_EQ(rate(media, ride.running2Player), Running2Rate(speed));
    EXPECT_EQ(rate(sound.Media(), replayed.running1Player), Running1Rate(speed));
    EXPECT_EQ(rate(sound.Media(), replayed.running2Player), Running2Rate(speed));
    EXPECT_EQ(rate(plain.Media(), replayed.running1Player), 1.0);
    EXPECT_EQ(rate(plain.Media(), replayed.running2Player), 1.0);
  }
  // A voice for every player of the form, under its name, and none else pitched.
  for (const TComponent* c : replayed.Components()) {
    if (c->Kind() != TComponentKind::MediaPlayer) continue;
    EXPECT_TRUE(sound.Media().Engine(c->Name)) << c->Name << " has no voice in the replay";
  }
  EXPECT_EQ(rate(sound.Media(), replayed.idlingPlayer), 1.0);
}

// ---- the scenery on the horizon ----------------------------------------------------------------
// Whatever turn its placement gives a scenery, the node that holds its parts looks at the scene's
// origin, where the scooter stays: its front (+z) points from the scenery to the origin.
TEST(FarScenery, ItsPartsFaceTheOriginWhateverTheTurn) {
  const QVector3D places[] = {{0, 0, -500}, {500, 0, 0}, {-350, 20, 350}, {120, -5, 480}};
  const QQuaternion turns[] = {QQuaternion(), QQuaternion::fromAxisAndAngle(0, 1, 0, 90),
                               QQuaternion::fromAxisAndAngle(0, 1, 0, -140),
                               QQuaternion::fromEulerAngles(0, 33, 0)};
  for (const QVector3D& place : places)
    for (const QQuaternion& turn : turns) {
      const QVector3D front = (turn * TFarScenery::FacingOf(place, turn)).rotatedVector({0, 0, 1});
      const QVector3D toward = QVector3D(-place.x(), 0, -place.z()).normalized();
      EXPECT_NEAR((front - toward).length(), 0, 1e-5)
          << "at " << place.x() << ", " << place.z() << " turned " << turn.scalar();
    }
  // The figures follow the scenery's place and turn as they change.
  TFarScenery scenery;
  int moves = 0;
  QObject::connect(&scenery, &TFarScenery::facingChanged, [&] { ++moves; });
  scenery.SetPlace({500, 0, 0});
  scenery.SetTurn(turns[1]);
  scenery.SetTurn(turns[1]);
  EXPECT_EQ(moves, 2) << "an unchanged turn is no move";
  EXPECT_EQ(scenery.Facing(), TFarScenery::FacingOf({500, 0, 0}, turns[1]));
}

// Each kind of scenery holds its hills and what stands at their feet; a kind outside the three is
// the nearest of them.
TEST(FarScenery, EachKindHoldsItsHillsAndPartsAndAnyOtherIsTheNearest) {
  TFarScenery scenery;
  const struct {
    int kind;
    qsizetype hills, cubes, cones, cylinders;
  } cases[] = {
      {0, 4, 7, 0, 1}, {1, 3, 0, 8, 0}, {2, 5, 0, 0, 0}, {-3, 4, 7, 0, 1}, {7, 5, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    scenery.SetKind(c.kind);
    EXPECT_EQ(scenery.Hills().size(), c.hills);
    EXPECT_EQ(scenery.Cubes().size(), c.cubes);
    EXPECT_EQ(scenery.Cones().size(), c.cones);
    EXPECT_EQ(scenery.Cylinders().size(), c.cylinders);
    // As HillGeometry and Parts read their rows: eight and seven fields, the colour a name.
    for (const QVariant& hill : scenery.Hills()) {
      ASSERT_EQ(hill.toList().size(), 8);
      EXPECT_TRUE(QColor::isValidColorName(hill.toList()[5].toString()));
    }
    for (const QVariant& part : scenery.Cubes() + scenery.Cones() + scenery.Cylinders()) {
      ASSERT_EQ(part.toList().size(), 7);
      EXPECT_TRUE(QColor::isValidColorName(part.toList()[6].toString()));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Created before any test runs and kept until all have finished. The core application is enough
  // because nothing here opens a window.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The result becomes the exit code, nonzero when a test failed, which is how a test runner or
  // build script notices.
  return RUN_ALL_TESTS();
}
