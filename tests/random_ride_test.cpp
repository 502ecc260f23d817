// A rider can press anything in any order. This test plays a long, seeded, reproducible stream of
// key presses (the program's keys and every other kind: Shift variants, stray letters, key codes
// the program does not know, held keys that repeat) and ticks, through both missions, switching
// the mission between drives, and after every single step checks what the program promises to
// keep true whatever happens. A failure names the seed and the step that broke it and lists the
// events that led there; rerun with TORVELIN_SEED and TORVELIN_STEPS to replay exactly that ride.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/form.h"
#include "controls/key_codes.h"
#include "platform/headless.h"

namespace {

constexpr uint64_t kDefaultSeed = 0x70727665'6c696e31;  // fixed, so every run rides the same
constexpr uint64_t kDefaultSteps = 1'000'000;

uint64_t FromEnvironment(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

// ---- what happens in one step ---------------------------------------------------------------

struct TStep {
  enum Kind { Press, Tick, Radio, Quit } kind = Tick;
  int code = 0;            // key code of a press (0 for a plain character)
  char32_t character = 0;  // character of a press
  bool answerYes = false;  // for a press that may ask the quit question
  int radio = 0;           // 1..3 for a mission change
};

std::string Describe(const TStep& s) {
  std::ostringstream o;
  switch (s.kind) {
    case TStep::Tick:
      o << "tick";
      break;
    case TStep::Radio:
      o << "check RadioButton" << s.radio;
      break;
    case TStep::Quit:
      o << "quit confirmed: fresh form";
      break;
    case TStep::Press:
      o << "key code " << s.code << " char U+" << std::hex << static_cast<uint32_t>(s.character)
        << std::dec;
      if (s.character >= 0x20 && s.character < 0x7f)
        o << " '" << static_cast<char>(s.character) << "'";
      if (s.answerYes) o << " (Yes to a question)";
      break;
  }
  return o.str();
}

// The program's own keys and, around them, everything else a keyboard can send.
class TKeySource {
 public:
  explicit TKeySource(std::mt19937_64& rng) : rng_(rng) {}

  TStep Next() {
    TStep s;
    s.kind = TStep::Press;
    const int family = Uniform(0, 99);
    if (family < 72) {
      // The program's keys; the throttle and the steering come up most, as in a real ride.
      static constexpr std::array<int, 6> kCodes = {vkLeft, vkUp, vkRight, vkDown, vkF1, vkF2};
      static constexpr std::array<char32_t, 13> kChars = {U'a', U'z', U'c', U'1', U'2', U'i', U'l',
                                                          U't', U's', U'x', U'v', U'h', U'q'};
      const int pick = Uniform(0, 99);
      if (pick < 14)
        s.code = vkLeft;
      else if (pick < 28)
        s.code = vkRight;
      else if (pick < 40)
        s.code = vkUp;
      else if (pick < 46)
        s.code = vkDown;
      else if (pick < 48)
        s.code = kCodes[Uniform(4, 5)];
      else
        s.character = kChars[Uniform(0, static_cast<int>(kChars.size()) - 1)];
    } else if (family < 82) {
      // Shift or Caps Lock on a command letter, and Shift on the mirror digits.
      static constexpr std::array<char32_t, 15> kShifted = {
          U'I', U'A', U'I', U'A', U'Z', U'C', U'L', U'T', U'S', U'X', U'V', U'H', U'Q', U'!', U'@'};
      s.character = kShifted[Uniform(0, static_cast<int>(kShifted.size()) - 1)];
    } else if (family < 91) {
      // Any other printable character, now and then one from beyond ASCII.
      static constexpr std::array<char32_t, 6> kWide = {U'あ', U'ｉ',     U'Ｉ',
                                                        U'é',  U'\u00a0', U'\u3000'};
      s.character = Uniform(0, 9) == 0 ? kWide[Uniform(0, static_cast<int>(kWide.size()) - 1)]
                                       : static_cast<char32_t>(Uniform(0x20, 0x7e));
    } else if (family < 97) {
      // A key code the program does not know: Shift, Ctrl, F3..F12, Home, Delete, letters by code.
      do s.code = Uniform(1, 255);
      while (s.code == vkLeft || s.code == vkUp || s.code == vkRight || s.code == vkDown ||
             s.code == vkF1 || s.code == vkF2);
    } else {
      // A code and a character together: the character must not count when a code is given.
      s.code = Uniform(1, 255);
      s.character = static_cast<char32_t>(Uniform(0x20, 0x7e));
    }
    return s;
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

 private:
  std::mt19937_64& rng_;
};

// ---- the promises, checked after every step ---------------------------------------------------

class TInvariants {
 public:
  explicit TInvariants(TForm1& form) : form_(form) {
    for (const TGlobalRef& g : form.Globals()) {
      if (auto* p = std::get_if<double*>(&g.value)) doubles_.push_back({g.name, *p});
      if (auto* p = std::get_if<const double*>(&g.value)) doubles_.push_back({g.name, *p});
      if (auto* table = std::get_if<std::span<const double>>(&g.value))
        for (const double& v : *table) doubles_.push_back({g.name, &v});
    }
    for (TComponent* c : form.Components()) {
      if (auto* o = dynamic_cast<TObject3D*>(c)) objects_.push_back(o);
      if (auto* k = dynamic_cast<TControl*>(c)) controls_.push_back(k);
    }
    for (int i = 0; i < static_cast<int>(TMsg::Count); ++i) {
      english_.insert(TextPair(static_cast<TMsg>(i)).English);
      japanese_.insert(TextPair(static_cast<TMsg>(i)).Japanese);
    }
  }

  // Empty when every promise holds, else what broke. Cheap: no text of the state is built
  // unless something is wrong.
  std::string Check() {
    TForm1& f = form_;
    std::ostringstream bad;
    if (f.giAcceleration < 0 || f.giAcceleration > 6)
      bad << "throttle level " << f.giAcceleration << " outside 0..6; ";
    if (f.giBrake < 0 || f.giBrake > 3) bad << "brake level " << f.giBrake << " outside 0..3; ";
    if (f.giHandle < 0 || f.giHandle > 80) bad << "steering " << f.giHandle << " outside 0..80; ";
    if (!(f.gdAcceleration >= 0 && f.gdAcceleration <= 1.8 + 1e-12))
      bad << "speed " << f.gdAcceleration << " outside 0..1.8; ";
    if (f.giRequiredLean < -82 || f.giRequiredLean > 80)
      bad << "required lean " << f.giRequiredLean << " outside -82..80; ";
    if (f.giMaxLean < 0 || f.giMaxLean > 82)
      bad << "lean limit " << f.giMaxLean << " outside 0..82; ";
    if (f.giWinkerCount < 0 || f.giWinkerCount > 4)
      bad << "turn-signal counter " << f.giWinkerCount << " outside 0..4; ";
    if (f.MissionMode < 0 || f.MissionMode > 2) bad << "mission " << f.MissionMode << "; ";
    if (f.gbWinkerL && f.gbWinkerR) bad << "both turn signals on; ";

    const int rear = f.rearLampDark.Visible + f.tailLampLit.Visible + f.brakeLampLit.Visible;
    const int left = f.turnLampLeftDark.Visible + f.turnLampLeftLit.Visible;
    const int right = f.turnLampRightDark.Visible + f.turnLampRightLit.Visible;
    if (rear != 1) bad << rear << " rear-lamp models (19, 20, 21) visible; ";
    if (left != 1) bad << left << " left signal-lamp models (22, 23) visible; ";
    if (right != 1) bad << right << " right signal-lamp models (24, 25) visible; ";

    if (f.gbFrontView + f.gbSideViewL + f.gbSideViewR > 1) bad << "more than one camera flag; ";

    for (const auto& [name, value] : doubles_)
      if (!std::isfinite(*value)) bad << name << " is " << *value << "; ";
    for (const TObject3D* o : objects_) {
      const float v[] = {o->Position.X,        o->Position.Y,        o->Position.Z,
                         o->RotationAngle.X(), o->RotationAngle.Y(), o->RotationAngle.Z()};
      for (float x : v)
        if (!std::isfinite(x)) bad << o->Name << " has a position or angle " << x << "; ";
      const TQuaternion& q = o->RotationAngle.Orientation();
      if (!std::isfinite(q.W + q.X + q.Y + q.Z)) bad << o->Name << " has a broken orientation; ";
    }
    for (const TControl* k : controls_)
      if (!std::isfinite(k->Position.X) || !std::isfinite(k->Width) ||
          !std::isfinite(k->RotationAngle))
        bad << k->Name << " has a position, width or angle that is not a number; ";

    for (TModel3D* m :
         {&f.scooterBody, &f.rearLampDark, &f.tailLampLit, &f.brakeLampLit, &f.turnLampLeftDark,
          &f.turnLampLeftLit, &f.turnLampRightDark, &f.turnLampRightLit})
      if (m->Position.X != 0 || m->Position.Z != -5)
        bad << m->Name << " moved to X " << m->Position.X << " Z " << m->Position.Z << "; ";

    if (!(f.dkei_brake >= 0 && f.dkei_brake <= 0.45))
      bad << "dkei_brake " << f.dkei_brake << " outside 0..0.45; ";
    if (f.tickTimer.Enabled && !f.gbIgnition) bad << "Timer1 runs with the engine off; ";

    if (crashShown_ && !f.crashPicture.Visible) bad << "the crash picture was hidden again; ";
    crashShown_ = crashShown_ || f.crashPicture.Visible;

    // Only a changed status line needs looking up.
    if (f.statusLine.Text != lastStatus_ || f.English() != lastEnglish_) {
      const auto& texts = f.English() ? english_ : japanese_;
      if (texts.count(f.statusLine.Text) == 0)
        bad << "status line '" << f.statusLine.Text << "' is no catalogue text in "
            << (f.English() ? "English" : "Japanese") << "; ";
      lastStatus_ = f.statusLine.Text;
      lastEnglish_ = f.English();
    }
    return bad.str();
  }

 private:
  TForm1& form_;
  std::vector<std::pair<const char*, const double*>> doubles_;
  std::vector<const TObject3D*> objects_;
  std::vector<const TControl*> controls_;
  std::unordered_set<std::string> english_, japanese_;
  bool crashShown_ = false;
  std::string lastStatus_ = "\x01";  // matches no text, so the first check looks it up
  bool lastEnglish_ = false;
};

// ---- one long ride ---------------------------------------------------------------------------

// What the ride went through, so that a run that never reached a part of the program is noticed.
struct TCoverage {
  uint64_t ticks[3] = {0, 0, 0};  // ticks that ran, by mission
  uint64_t movingTicks = 0;
  uint64_t falls = 0, collisions = 0, freshForms = 0, dialogs = 0, missionChanges = 0;
  uint64_t englishForms = 0, japaneseForms = 0;
};

class TRandomRide {
 public:
  TRandomRide(uint64_t seed) : rng_(seed), keys_(rng_) { FreshForm(); }

  // Runs `steps` steps; stops at the first broken promise and returns its report.
  std::string Run(uint64_t steps, uint64_t seed) {
    for (uint64_t step = 0; step < steps; ++step) {
      TStep s = Choose();
      Apply(s);
      Remember(s);
      const std::string broken = invariants_->Check();
      if (!broken.empty()) {
        std::ostringstream o;
        o << "seed " << seed << " step " << step << " (" << Describe(s) << "): " << broken
          << "\nreplay with TORVELIN_SEED=" << seed << " TORVELIN_STEPS=" << step + 1
          << "\nlast steps, oldest first:\n";
        for (const std::string& line : recent_) o << "  " << line << '\n';
        o << "state: speed " << form_->gdAcceleration << ", throttle " << form_->giAcceleration
          << ", brake " << form_->giBrake << ", steering " << form_->giHandle << ", heading "
          << form_->scooterBody.RotationAngle.Y() << ", mission " << form_->MissionMode
          << ", ignition " << form_->gbIgnition << ", Timer1 " << form_->tickTimer.Enabled;
        return o.str();
      }
    }
    return {};
  }

  const TCoverage& Coverage() const { return coverage_; }

 private:
  void FreshForm() {
    invariants_.reset();
    form_.reset();
    platform_ = std::make_unique<THeadlessPlatform>();
    form_ = std::make_unique<TForm1>(platform_->Platform(), BuildSoundPaths(GetCurrentDir()));
    // "0" is English; the window ships "1"; any other text means Japanese too.
    static const char* const kLanguages[] = {"0", "1", "0", "", "ja"};
    form_->languageSwitch.Text = kLanguages[keys_.Uniform(0, 4)];
    form_->FormCreate();
    (form_->English() ? coverage_.englishForms : coverage_.japaneseForms)++;
    invariants_ = std::make_unique<TInvariants>(*form_);
    ++coverage_.freshForms;
  }

  // A drive ended at speed by a fall or a Real Drive collision can never go on: the engine only
  // stops at standstill and no tick runs to slow down. A rider then quits and starts again.
  bool Stranded() const {
    return form_->gbIgnition && !form_->tickTimer.Enabled && form_->gdAcceleration > 0;
  }

  TStep Choose() {
    if (pendingRepeats_ > 0) {
      --pendingRepeats_;
      return lastPress_;
    }
    TStep s;
    const int r = keys_.Uniform(0, 99);
    if (!form_->gbIgnition && r < 3) {
      // Between drives the rider may pick the other mission; the third choice is disabled on
      // the start screen, but the program must cope with it as well.
      s.kind = TStep::Radio;
      const int pick = keys_.Uniform(0, 19);
      s.radio = pick < 9 ? 1 : pick < 19 ? 2 : 3;
      return s;
    }
    if (r < 50) return s;  // a tick
    s = keys_.Next();
    const bool mayAsk = s.code == 0 && s.character == U'q';
    if (mayAsk) s.answerYes = keys_.Uniform(0, 99) < (Stranded() ? 60 : 4);
    // A held key repeats at the keyboard's rate: every repeat is a press of its own.
    if (keys_.Uniform(0, 9) == 0) {
      pendingRepeats_ = keys_.Uniform(1, 25);
      lastPress_ = s;
      lastPress_.answerYes = false;
    }
    return s;
  }

  void Apply(TStep& s) {
    switch (s.kind) {
      case TStep::Tick: {
        const std::string before = form_->statusLine.Text;
        platform_->Media.Advance(1'000'000);
        if (form_->DeliverTimerEvent()) {
          ++coverage_.ticks[form_->MissionMode];
          if (form_->gdAcceleration > 0) ++coverage_.movingTicks;
          if (form_->gbGameOver && !gameOverSeen_) ++coverage_.falls, gameOverSeen_ = true;
          if (form_->statusLine.Text != before && IsCollisionText(form_->statusLine.Text))
            ++coverage_.collisions;
        }
        break;
      }
      case TStep::Radio:
        for (TRadioButton* b :
             {&form_->missionTestDrive, &form_->missionRealDrive, &form_->missionThird})
          b->IsChecked = false;
        (s.radio == 1   ? form_->missionTestDrive
         : s.radio == 2 ? form_->missionRealDrive
                        : form_->missionThird)
            .IsChecked = true;
        ++coverage_.missionChanges;
        break;
      case TStep::Press: {
        if (s.answerYes) platform_->Dialogs.Answers.push_back(true);
        const size_t shown = platform_->Dialogs.Shown.size();
        form_->FormKeyDown(s.code, s.character);
        if (platform_->Dialogs.Shown.size() > shown) {
          ++coverage_.dialogs;
          platform_->Dialogs.Shown.clear();
        }
        platform_->Dialogs.Answers.clear();  // an answer no question took is not kept for later
        if (platform_->Application.Terminated) {
          Remember(s);
          s = TStep{TStep::Quit};
          pendingRepeats_ = 0;
          gameOverSeen_ = false;
          FreshForm();
        }
        break;
      }
      case TStep::Quit:
        break;
    }
  }

  static bool IsCollisionText(const std::string& text) {
    for (int m = static_cast<int>(TMsg::CollisionBuilding2);
         m <= static_cast<int>(TMsg::CollisionKeiCar); ++m)
      if (text == TextPair(static_cast<TMsg>(m)).English ||
          text == TextPair(static_cast<TMsg>(m)).Japanese)
        return true;
    return false;
  }

  void Remember(const TStep& s) {
    if (recent_.size() == 24) recent_.pop_front();
    recent_.push_back(Describe(s));
  }

  std::mt19937_64 rng_;
  TKeySource keys_;
  std::unique_ptr<THeadlessPlatform> platform_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<TInvariants> invariants_;
  std::deque<std::string> recent_;
  TStep lastPress_;
  int pendingRepeats_ = 0;
  bool gameOverSeen_ = false;
  TCoverage coverage_;
};

TEST(RandomRide, KeepsEveryPromiseThroughAMillionRandomSteps) {
  const uint64_t seed = FromEnvironment("TORVELIN_SEED", kDefaultSeed);
  const uint64_t steps = FromEnvironment("TORVELIN_STEPS", kDefaultSteps);
  TRandomRide ride(seed);
  const std::string broken = ride.Run(steps, seed);
  ASSERT_TRUE(broken.empty()) << broken;

  const TCoverage& c = ride.Coverage();
  std::cout << "seed " << seed << ", " << steps << " steps: ticks " << c.ticks[0]
            << " Test Drive / " << c.ticks[1] << " Real Drive / " << c.ticks[2] << " third choice, "
            << c.movingTicks << " moving; " << c.falls << " falls, " << c.collisions
            << " collisions, " << c.freshForms << " forms (" << c.englishForms << " English, "
            << c.japaneseForms << " Japanese), " << c.dialogs << " dialogs, " << c.missionChanges
            << " mission changes\n";
  // A ride that never got somewhere proves little: with the default step count it must have
  // ridden both missions, fallen, hit something and started over.
  if (steps >= kDefaultSteps) {
    EXPECT_GT(c.ticks[0], steps / 100) << "the Test Drive was hardly ridden: the key mix is off";
    EXPECT_GT(c.ticks[1], steps / 100) << "the Real Drive was hardly ridden: the key mix is off";
    EXPECT_GT(c.movingTicks, steps / 20) << "the scooter hardly moved: the key mix is off";
    EXPECT_GT(c.falls, 10u) << "no falls: the steering keys hardly came up";
    EXPECT_GT(c.collisions, 10u) << "no collisions: the rides never reached a building or tree";
    EXPECT_GT(c.englishForms, 2u);
    EXPECT_GT(c.japaneseForms, 2u);
  }
}

}  // namespace
