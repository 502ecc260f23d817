// The settings kept between runs: read back as written, the defaults where nothing is set, the
// defaults with one message for a damaged file; and the settings box, answered as a rider would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <vector>

#include "platform/echo.h"
#include "shell/settings/settings.h"
#include "shell/settings/settings_dialog.h"

namespace {

// Checks settings in three ways: written to INI files in a temporary directory and loaded back,
// turned into message text by the echo helper, and changed through the real settings box. File
// cases go through Write or SaveSettings, then Load, which returns the settings and puts any
// complaint into a string. Box cases work the other way round: a timer is set first, then
// EditSettings opens the box and blocks, and the timer's callback moves the controls and presses a
// button from inside the box's event loop. The window-size cases check the fitting rules that the
// box then applies to the size it shows. Cutting of quoted values is a switch shared by the whole
// process, so the cases that turn it on turn it off again at their end.
class SettingsFile : public ::testing::Test {
 protected:
  // A file of its own for each case: QSettings keeps what it read of a file while the file's
  // size and time stay the same.
  QString Path() const { return dir.filePath(QStringLiteral("torvelin%1.conf").arg(file)); }
  // Opening for writing empties an earlier file, and the QFile closes as it leaves scope, so the
  // bytes are on disk before Load reads them. A failed ASSERT leaves only this helper, not the
  // test that called it.
  void Write(const QByteArray& text) {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  TSettings Load(std::string* problem) {
    QSettings store(Path(), QSettings::IniFormat);
    return LoadSettings(store, problem);
  }

  QTemporaryDir dir;
  // Part of the file name: raising it before Write moves a case to a path that no QSettings has
  // read yet.
  int file = 0;
};

TEST_F(SettingsFile, NothingSetYetGivesTheDefaultsAndTheSystemsLanguage) {
  // Starts non-empty so that the check below proves a load without trouble clears the string,
  // rather than leaving it as it was.
  std::string problem = "left over";
  const TSettings s = Load(&problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(s.language, SystemLanguage());
  EXPECT_EQ(s.masterVolume, 100);
  EXPECT_EQ(s.engineVolume, 100);
  EXPECT_EQ(s.effectsVolume, 100);
  EXPECT_EQ(s.windowSize, "1");
}

TEST_F(SettingsFile, WhatIsSavedIsReadBack) {
  TSettings s;
  s.language = "ja";
  // 0 and 100 are both accepted, while -1 and 150 are refused as damage in the next test; 35
  // stands for the values between.
  s.masterVolume = 0;
  s.engineVolume = 35;
  s.effectsVolume = 100;
  s.windowSize = "full";
  // A key is held in one of two forms: by the text it types, with code 0, or by its Qt code with
  // no text, as for Space. Both forms have to survive the file.
  s.keys.Set(TCommand::Engine, {0, "e"});
  s.keys.Set(TCommand::Pause, {0, "p"});
  s.keys.Set(TCommand::Horn, {Qt::Key_Space, {}});
  s.padButtons[static_cast<size_t>(TPadButton::A)] = TCommand::KeyList;
  {
    // The store lives in a block of its own because QSettings writes pending changes at the latest
    // when it is destroyed, and Load opens the same path right after.
    QSettings store(Path(), QSettings::IniFormat);
    ASSERT_TRUE(SaveSettings(store, s));
  }
  std::string problem;
  EXPECT_EQ(Load(&problem), s);
  EXPECT_EQ(problem, "");
}

TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsWithOneMessage) {
  // Each text goes with a piece of the message that must name the culprit. Some fail on one value
  // alone, such as a volume of 150; horn=a is a good key in itself and fails only because brake_up
  // already has "a" by default.
  const struct {
    QByteArray text;
    const char* names;
  } cases[] = {
      {"language=fr\n", "language"},
      {"[volume]\nmaster=loud\n", "volume/master"},
      {"[volume]\nengine=150\n", "volume/engine"},
      {"[volume]\neffects=-1\n", "volume/effects"},
      {"[window]\nsize=3\n", "window/size"},
      {"[volume\nmaster=50\n", "cannot be read"},
      {"[keys]\nhorn=Nonsense\n", "keys/horn"},
      {"[keys]\nhorn=a\n", "both brake_up and horn"},
      {"[pad]\na=settings\n", "pad/a"},
      {"[pad]\nstart=nonsense\n", "pad/start"},
      // One bad value spoils the good ones beside it: they may have been damaged alike.
      {"language=ja\n[volume]\nmaster=50\nengine=x\n", "volume/engine"},
  };
  for (const auto& c : cases) {
    ++file;
    Write(c.text);
    std::string problem;
    const TSettings s = Load(&problem);
    EXPECT_NE(problem.find(c.names), std::string::npos) << c.text.constData() << ": " << problem;
    EXPECT_NE(problem.find("defaults"), std::string::npos) << problem;
    TSettings defaults;
    // The fallback language is the system's, so the expected settings take it from there too;
    // without this line the comparison would rest on whatever a fresh TSettings holds.
    defaults.language = SystemLanguage();
    EXPECT_EQ(s, defaults) << c.text.constData();
  }
}

// A file the INI reader would pass over in silence, in whole or in part, and keys no command can
// be given: each gives the defaults and its line, and the line quotes at most 80 characters of
// whatever the file held.
TEST_F(SettingsFile, UnreadableTextAndKeysTheWindowKeepsGiveTheDefaultsWithOneMessage) {
  // Needed for the case that expects "... (1000 characters)"; with cutting off, the message would
  // carry the whole value.
  CutEchoes(true);
  QByteArray random(4096, '\0');
  // Noise that is the same on every run: the bytes begin 13, 151, 38. Since 251 is prime and does
  // not divide 7919, any 251 bytes in a row hold each value from 0 to 250 once, zero bytes and
  // bytes above 127 included.
  for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
  const struct {
    QByteArray text;
    const char* names;
  } cases[] = {
      {random, "holds bytes that are no text"},
      {"language=en\nthis line is no setting\n", "cannot be read at line 2"},
      {"[keys]\nhorn\n", "cannot be read at line 2 ('horn')"},
      {"language=" + QByteArray(70 * 1024, 'x') + "\n", "more than settings take"},
      {"language=" + QByteArray(1000, 'x') + "\n", "... (1000 characters)"},
      {"[keys]\nhorn=Esc\n", "'Esc' to horn, a key the window keeps"},
      {"[keys]\nsound=F3\n", "'F3' to sound, a key the window keeps"},
      {"[keys]\nengine=F4\n", "'F4' to engine, a key the window keeps"},
  };
  for (const auto& c : cases) {
    ++file;
    Write(c.text);
    std::string problem;
    const TSettings s = Load(&problem);
    EXPECT_NE(problem.find(c.names), std::string::npos) << c.names << ": " << problem;
    // The size counts bytes of the whole message, so the limit leaves room for the 80 quoted
    // characters and the words around them, but not for the value of 1000.
    EXPECT_LT(problem.size(), 300u) << "the line quotes the whole value";
    TSettings defaults;
    defaults.language = SystemLanguage();
    EXPECT_EQ(s, defaults) << c.names;
  }
  // The pause may have Esc: Esc pauses anyway.
  ++file;
  // The same key that was refused for the horn above is accepted here, so the refusal depends on
  // the command as well as on the key.
  Write("[keys]\npause=Esc\n");
  std::string problem;
  EXPECT_EQ(Load(&problem).keys.Key(TCommand::Pause), (TKey{Qt::Key_Escape, {}}));
  EXPECT_EQ(problem, "");
  CutEchoes(false);
}

TEST(Echo, AValueIsQuotedWholeUpTo80CharactersElseCutWithItsLength) {
  CutEchoes(true);
  // Each of these characters takes three bytes in UTF-8, so the string is 80 characters but 240
  // bytes. That it comes back whole shows that the limit counts characters; a cut by bytes could
  // also split one in the middle.
  const std::string ja80 = [] {
    std::string s;
    for (int i = 0; i < 80; ++i) s += "あ";
    return s;
  }();
  const struct {
    std::string value, quoted;
  } cases[] = {
      {"", ""},
      {"fr", "fr"},
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "... (81 characters)"},
      {ja80, ja80},
      {ja80 + "い", ja80 + "... (81 characters)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Echo(c.value), c.quoted) << c.value.size() << " bytes";
  CutEchoes(false);
  EXPECT_EQ(Echo(std::string(81, 'x')), std::string(81, 'x')) << "off, every value is whole";
}

// Answers the settings box once it is open: `act` moves its controls, then OK or Cancel.
void AnswerSettings(std::function<void(QDialog&)> act, QDialogButtonBox::StandardButton answer) {
  // Must be set before EditSettings is called, since that call returns only once the box is
  // closed. The callback runs after this function has returned, so act and answer are captured by
  // copy; what act itself refers to stays alive because the test is still waiting in EditSettings.
  QTimer::singleShot(50, [act, answer] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no settings box";
    act(*box);
    box->findChild<QDialogButtonBox*>()->button(answer)->click();
  });
}

// Answers the message box the next moment brings up over the settings box, keeping its text.
void AcceptTheNextMessage(QString& text, const char* missing) {
  // Call this before the click that raises the message, so that the timer is already pending when
  // the message comes up. The text is written through a reference, so the caller's string must
  // outlive the timer.
  QTimer::singleShot(50, [&text, missing] {
    auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(message, nullptr) << missing;
    text = message->text();
    message->accept();
  });
}

TEST(WindowSizes, OnlyThoseThatFitTheScreenWithItsFrame) {
  const struct {
    QSize screen;
    QStringList fitting;
    QString stored, used;  // a stored size, and the one used on this screen
  } cases[] = {
      {{1280, 1024}, {"1", "1.5", "full"}, "2", "1.5"},
      {{1280, 1024}, {"1", "1.5", "full"}, "full", "full"},
      {{1920, 1200}, {"1", "1.5", "full"}, "2", "1.5"},  // 1600 x 1200 leaves no room for a frame
      {{2560, 1440}, {"1", "1.5", "2", "full"}, "2", "2"},
      {{1024, 768}, {"1", "full"}, "1.5", "1"},
      {{800, 600}, {"1", "full"}, "2", "1"},      // the smallest stays, whatever the screen
      {{}, {"1", "1.5", "2", "full"}, "2", "2"},  // a screen not known
  };
  // The sizes are multiples of 800 x 600. On 1280 x 1024, "1.5" is 1200 x 900 and fits, "2" would
  // be 1600 wide and does not, so a stored "2" falls back to "1.5". On 1024 x 768 a stored "1.5"
  // falls back to "1".
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 x %2, %3")
                     .arg(c.screen.width())
                     .arg(c.screen.height())
                     .arg(c.stored)
                     .toStdString());
    EXPECT_EQ(WindowSizesFitting(c.screen), c.fitting);
    EXPECT_EQ(FittingWindowSize(c.stored, c.screen), c.used);
    EXPECT_EQ(FittingWindowSize("1", c.screen), "1");
  }
}

TEST(SettingsBox, OffersOnlyTheSizesThatFitAndShowsTheStoredOneAsItFits) {
  TSettings s;
  s.language = "en";
  s.windowSize = "2";
  QStringList offered;
  QString shown;
  AnswerSettings(
      [&](QDialog& box) {
        auto* size = box.findChild<QComboBox*>("windowSize");
        for (int i = 0; i < size->count(); ++i) offered << size->itemText(i);
        shown = size->currentText();
      },
      QDialogButtonBox::Ok);
  // The last argument stands in for the screen, so the result does not depend on the machine
  // running the test.
  ASSERT_TRUE(EditSettings(
      nullptr, true, s, [](const TSettings&) {}, QSize(1280, 1024)));
  EXPECT_EQ(offered, QStringList({"800 × 600", "1200 × 900", "Full screen (F11)"}));
  EXPECT_EQ(shown, "1200 × 900");
  EXPECT_EQ(s.windowSize, "1.5") << "OK keeps the size shown";
}

TEST(SettingsBox, OkKeepsTheChoicesCancelGivesTheOldVolumesBack) {
  TSettings s;
  s.language = "en";
  std::vector<int> heard;  // master volumes heard while the box was open
  // Called with the settings as they stand in the box at that moment, before OK or Cancel has
  // decided anything.
  auto hear = [&](const TSettings& now) { heard.push_back(now.masterVolume); };

  AnswerSettings(
      [](QDialog& box) {
        box.findChild<QSlider*>("masterVolume")->setValue(40);
        box.findChild<QSlider*>("effectsVolume")->setValue(10);
        // Each volume shows its figure, following its slider.
        for (const auto& [name, shows] : {std::pair{"masterVolumeValue", "40 %"},
                                          {"engineVolumeValue", "100 %"},
                                          {"effectsVolumeValue", "10 %"}}) {
          auto* value = box.findChild<QLabel*>(name);
          ASSERT_TRUE(value) << name;
          EXPECT_EQ(value->text().toStdString(), shows) << name;
        }
        auto* language = box.findChild<QComboBox*>("language");
        // Entries are looked up by the data they carry, not by their text or place, so the choice
        // holds in either language. A missing entry gives index -1, which clears the selection.
        language->setCurrentIndex(language->findData("ja"));
        auto* size = box.findChild<QComboBox*>("windowSize");
        size->setCurrentIndex(size->findData("2"));
        auto* padA = box.findChild<QComboBox*>("pad_a");
        padA->setCurrentIndex(padA->findData(static_cast<int>(TCommand::Quit)));
      },
      QDialogButtonBox::Ok);
  ASSERT_TRUE(EditSettings(nullptr, true, s, hear));
  EXPECT_EQ(s.masterVolume, 40);
  EXPECT_EQ(s.effectsVolume, 10);
  EXPECT_EQ(s.engineVolume, 100);
  EXPECT_EQ(s.language, "ja");
  EXPECT_EQ(s.windowSize, "2");
  EXPECT_EQ(s.padButtons[static_cast<size_t>(TPadButton::A)], TCommand::Quit);
  // B was not touched in the box, so it keeps its default command.
  EXPECT_EQ(s.padButtons[static_cast<size_t>(TPadButton::B)], TCommand::Horn);
  // Two entries for two slider moves: the first sets the master volume to 40, the second moves the
  // effects volume and reports the master still at 40.
  EXPECT_EQ(heard, std::vector<int>({40, 40})) << "each volume is heard as it moves";

  heard.clear();
  const TSettings before = s;
  AnswerSettings([](QDialog& box) { box.findChild<QSlider*>("masterVolume")->setValue(90); },
                 QDialogButtonBox::Cancel);
  // This box opens in Japanese, yet the slider is found, because the lookup goes by object name
  // and not by a label.
  EXPECT_FALSE(EditSettings(nullptr, false, s, hear));
  EXPECT_EQ(s, before);
  // 90 comes from the slider; 40 is the volume kept by the OK above, reported once more so that
  // the sound returns to it.
  EXPECT_EQ(heard, std::vector<int>({90, 40})) << "cancelled, the old volume comes back";
}

TEST(SettingsBox, AKeyIsChosenByPressingItAndNoKeyServesTwoCommands) {
  TSettings s;
  s.language = "en";
  QString warning;
  AnswerSettings(
      [&](QDialog& box) {
        auto* horn = box.findChild<QPushButton*>("key_horn");
        auto* engine = box.findChild<QPushButton*>("key_engine");
        ASSERT_TRUE(horn && engine);
        // The click makes the button wait for a key, and the next key press it receives becomes
        // the choice. The event is sent straight to the button, so keyboard focus does not matter,
        // and it is handled before sendEvent returns, so it can live on the stack.
        horn->click();
        QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
        QApplication::sendEvent(horn, &b);
        EXPECT_EQ(horn->text(), "b");
        engine->click();
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");  // the brake's key
        QApplication::sendEvent(engine, &a);
        // OK refuses with a message naming both commands; it is answered, and the engine's key
        // is set right before OK again.
        AcceptTheNextMessage(warning, "no message about the key given twice");
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(box.isVisible()) << "the box closed with a key given twice";
        // The box is still open with its other choices intact, so only the engine's key is chosen
        // anew; AnswerSettings then presses OK a second time, and that one closes the box.
        engine->click();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, "e");
        QApplication::sendEvent(engine, &e);
      },
      QDialogButtonBox::Ok);
  ASSERT_TRUE(EditSettings(nullptr, true, s, [](const TSettings&) {}));
  // The box names commands as the rider sees them, unlike the message for a damaged file, which
  // uses the file's own names such as brake_up.
  EXPECT_TRUE(warning.contains("Brake +") && warning.contains("Engine start / stop"))
      << warning.toStdString();
  EXPECT_EQ(s.keys.Key(TCommand::Horn), (TKey{0, "b"}));
  EXPECT_EQ(s.keys.Key(TCommand::Engine), (TKey{0, "e"}));
  EXPECT_EQ(s.keys.Key(TCommand::BrakeUp), (TKey{0, "a"}));
}

// On the keys page a minus after katakana reads as the long-vowel mark (ブレーキ－ as ブレーキー):
// the Japanese names say what the command does in words instead.
TEST(SettingsBox, NoJapaneseCommandNameEndsInAMinus) {
  for (size_t i = 0; i < kCommandCount; ++i) {
    const QString name = QString::fromUtf8(InfoOf(static_cast<TCommand>(i)).japanese);
    // The minus sign, the full-width hyphen-minus, the en dash and the plain hyphen: different
    // characters that look alike at the end of a name.
    for (const QChar minus : {QChar(0x2212), QChar(0xFF0D), QChar(0x2013), QChar(0x002D)})
      EXPECT_FALSE(name.endsWith(minus)) << name.toStdString();
  }
  EXPECT_EQ(QString::fromUtf8(InfoOf(TCommand::BrakeDown).japanese), "ブレーキをゆるめる");
  EXPECT_EQ(QString::fromUtf8(InfoOf(TCommand::ThrottleDown).japanese), "アクセルを戻す");
}

TEST(SettingsBox, AKeyTheWindowKeepsIsRefusedAsAClashIs) {
  TSettings s;
  s.language = "en";
  QString warning;
  AnswerSettings(
      [&](QDialog& box) {
        auto* horn = box.findChild<QPushButton*>("key_horn");
        ASSERT_TRUE(horn);
        horn->click();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        // The button takes F3 without complaint; the refusal comes only with OK, which is why the
        // message is awaited just before that click.
        QApplication::sendEvent(horn, &f3);
        AcceptTheNextMessage(warning, "no message about the key the window keeps");
        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(box.isVisible()) << "the box closed with F3 given to the horn";
        horn->click();
        QKeyEvent b(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
        QApplication::sendEvent(horn, &b);
      },
      QDialogButtonBox::Ok);
  ASSERT_TRUE(EditSettings(nullptr, true, s, [](const TSettings&) {}));
  EXPECT_TRUE(warning.contains("F3") && warning.contains("Horn")) << warning.toStdString();
  EXPECT_EQ(s.keys.Key(TCommand::Horn), (TKey{0, "b"}));
}

TEST(SettingsBox, SpeaksTheLanguageOfTheMoment) {
  for (const bool english : {true, false}) {
    TSettings s;
    // The stored language stays "en" in both rounds, so the title can only follow the argument
    // given to EditSettings.
    s.language = "en";
    QString title;
    AnswerSettings([&](QDialog& box) { title = box.windowTitle(); }, QDialogButtonBox::Cancel);
    EditSettings(nullptr, english, s, [](const TSettings&) {});
    EXPECT_EQ(title, english ? QStringLiteral("Settings") : QStringLiteral("設定"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Widgets and timers need the application object, so it is built before any test runs and
  // outlives them all. It also takes Qt's own options out of the arguments before GoogleTest reads
  // the rest. No event loop is started here: the boxes run their own while they are open.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
