/*
 * Tests the components the form is built from, first one by one and then through the tables that
 * give access to their properties by name. Rotation, resource and media player tests work on
 * objects of their own; the player runs on a headless clock that moves only when told to. The
 * table tests use a whole form from a fixture, write values through a property's setter and read
 * them back through its getter or directly from the member. The last tests check the form's
 * component list and the names in each kind's table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <functional>
#include <set>
#include <variant>

#include "platform/components.h"
#include "platform/headless.h"
#include "platform/properties.h"
#include "support/form_fixture.h"
#include "support/wav_test_files.h"

namespace {

struct RotationCase {
  const char* why;
  float start;
  float written;
  float readBack;
};

class RotationWrite : public ::testing::TestWithParam<RotationCase> {};

// What counts is the change from the angle held before. From 10 to 730 is 720, two whole turns, so
// 730 is kept; from 350 to 370 is only 20, so it is reduced to 10.
TEST_P(RotationWrite, ReducesIntoZeroTo360UnlessTheChangeIsAWholeTurn) {
  const RotationCase& c = GetParam();
  TRotationAngle r;
  // The starting angle goes in through the same setter, so that the second write has a previous
  // value to be measured against.
  r.SetY(c.start);
  r.SetY(c.written);
  EXPECT_FLOAT_EQ(r.Y(), c.readBack) << c.why;
}

// The test framework accepts only letters, digits and underscores in these names, and they must be
// unique, so the index is used and the readable reason stays in the failure message.
std::string CaseName(const ::testing::TestParamInfo<RotationCase>& info) {
  return "Case" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RotationWrite,
    ::testing::Values(RotationCase{"a whole turn keeps the written value", 0, 360, 360},
                      RotationCase{"past 360 wraps round", 350, 370, 10},
                      RotationCase{"negative angles come back positive", 0, -10, 350},
                      RotationCase{"two whole turns away is still a whole multiple", 10, 730, 730},
                      RotationCase{"back from 360 to 10 is no whole turn", 360, 10, 10},
                      RotationCase{"minus a heading read as 359 comes back as 1", 0, -359, 1},
                      RotationCase{"a roll of 440 after a fall reads 80", 0, 440, 80},
                      RotationCase{"an ordinary angle stays", 20, 45, 45}),
    CaseName);

// Applies a quaternion to a vector (scene frame).
void Rotate(const TQuaternion& q, double v[3]) {
  const TQuaternion p{0, v[0], v[1], v[2]};
  // The conjugate undoes the rotation only while q has unit length; with another length the result
  // would be scaled as well.
  const TQuaternion c{q.W, -q.X, -q.Y, -q.Z};
  // The vector goes in the middle as a quaternion with W = 0. Swapping q and c would turn it the
  // opposite way.
  const TQuaternion r = q * p * c;
  v[0] = r.X;
  v[1] = r.Y;
  v[2] = r.Z;
}

TEST(RotationWrite, HeadingThenRollTurnsAboutTheAlreadyTurnedForwardAxis) {
  TRotationAngle r;
  // The order of the two writes matters: the heading comes first so that the roll has an already
  // turned axis to act about.
  r.SetY(90);  // heading 90: forward (+Z) now points along +X
  r.SetZ(30);  // roll about the object's own forward axis
  double forward[3] = {0, 0, 1};
  Rotate(r.Orientation(), forward);
  EXPECT_NEAR(forward[0], 1, 1e-9) << "the roll must not move the forward axis";
  EXPECT_NEAR(forward[1], 0, 1e-9);
  EXPECT_NEAR(forward[2], 0, 1e-9);
  double up[3] = {0, -1, 0};  // scene Y points down
  Rotate(r.Orientation(), up);
  EXPECT_NEAR(up[0], 0, 1e-9) << "a roll about world Z instead of the object's own axis "
                                 "would tip 'up' along X";
  // Rolled by 30 degrees, the up vector keeps cos 30 = 0.866 of its length along -Y and gets sin
  // 30 = 0.5 along Z. The sign of that sideways part is left open by the next check.
  EXPECT_NEAR(up[1], -std::cos(30 * M_PI / 180), 1e-9);
  EXPECT_NEAR(std::fabs(up[2]), 0.5, 1e-9) << "the roll tilts 'up' sideways, across the travel";
}

TEST(RotationWrite, ZeroRollBeforeAHeadingChangeLeavesOnlyTheHeading) {
  TRotationAngle r;
  r.SetY(10);
  r.SetZ(20);
  // The roll is taken back before the heading moves, so the 20 degrees must leave no trace in the
  // orientation.
  r.SetZ(0);
  r.SetY(40);
  const TQuaternion expected = TQuaternion::AxisAngle(1, 40);
  // A quaternion and its negative describe the same rotation, so the two are compared by the size
  // of their dot product, which is 1 for equal rotations of unit length.
  const double dot = r.Orientation().W * expected.W + r.Orientation().X * expected.X +
                     r.Orientation().Y * expected.Y + r.Orientation().Z * expected.Z;
  EXPECT_NEAR(std::fabs(dot), 1, 1e-9);
}

TEST(Resources, LookUpIgnoresLetterCaseAndRefusesUnknownNames) {
  TResources res({"PngImage_Torvelin"});
  // The result has the spelling the resource was registered with, not that of the request, and the
  // image below stores that spelling too.
  EXPECT_EQ(res.Find("pngimage_torvelin"), "PngImage_Torvelin");
  EXPECT_THROW(res.Find("PngImage_nothing"), EResNotFound);
  TImage image("Image1");
  image.LoadFromResource(res, "PNGIMAGE_TORVELIN");
  EXPECT_EQ(image.Bitmap, "PngImage_Torvelin");
}

// Each test writes its sound into a folder of its own: CTest runs the tests of this file side by
// side, and a shared folder let one test's set-up overwrite the file another was reading.
class MediaPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.File("one_second.wav");
    // One second of silence: 8 kHz, 8-bit mono.
    std::ofstream o(path_, std::ios::binary);
    // Both helpers write the bytes in the machine's own order, which matches the little-endian WAV
    // format on a little-endian machine.
    auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<char*>(&v), 2); };
    o.write("RIFF", 4);
    // Counts what follows this field: 4 bytes for WAVE, 24 for the format chunk with its header, 8
    // for the data chunk's header, then the 8000 samples.
    u32(36 + 8000);
    o.write("WAVE", 4);
    o.write("fmt ", 4);
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 frames of one channel at one byte each. It has to agree with the
    // block size of 1 and the 8 bits below.
    u32(8000);
    u16(1);
    u16(8);
    o.write("data", 4);
    u32(8000);
    // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80 and not 0. The stream closes
    // when SetUp returns, so the file is complete before a test opens it.
    std::string data(8000, '\x80');
    o.write(data.data(), data.size());
  }
  TFreshFolder folder_;
  std::string path_;
  THeadlessMedia media_;
};

TEST_F(MediaPlayerTest, MissingFileIsRefusedWithItsPath) {
  TMediaPlayer p("MediaPlayer1", media_);
  const std::string missing = folder_.File("nothing.wav");
  try {
    p.SetFileName(missing);
    // Reached only if nothing was thrown; otherwise control goes straight to the handler, which
    // checks that the message names the path.
    FAIL() << "a missing file must throw";
  } catch (const EFileNotFoundException& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
  // The folder does exist, so a check for mere existence would let it through.
  EXPECT_THROW(p.SetFileName(std::filesystem::path(path_).parent_path().string()),
               EFileNotFoundException)
      << "a folder is no sound";
}

TEST_F(MediaPlayerTest, PlaysOnTheClockAndStopsAtTheEnd) {
  TMediaPlayer p("MediaPlayer1", media_);
  p.SetFileName(path_);
  EXPECT_EQ(p.Duration(), 10'000'000);
  p.Play();
  media_.Advance(3'000'000);
  EXPECT_EQ(p.CurrentTime(), 3'000'000);
  p.Play();  // a playing player goes on undisturbed
  // Runs well past the end: 3'000'000 + 20'000'000 is held at the duration of 10'000'000.
  media_.Advance(20'000'000);
  EXPECT_EQ(p.CurrentTime(), p.Duration()) << "at its end the time equals the duration";
  EXPECT_FALSE(p.Playing());
  // The player stopped by reaching its end, not through Stop, so a new time sets it going again.
  // After the Stop further down the same call must leave it still.
  p.SetCurrentTime(0);  // setting the time at the end plays on from there
  media_.Advance(1'000'000);
  EXPECT_EQ(p.CurrentTime(), 1'000'000);
  EXPECT_TRUE(p.Playing());
  p.Stop();
  media_.Advance(1'000'000);
  EXPECT_EQ(p.CurrentTime(), 1'000'000) << "a stopped player stands still";
  p.SetCurrentTime(0);
  media_.Advance(1'000'000);
  EXPECT_EQ(p.CurrentTime(), 0) << "setting the time must not start a stopped player";
}

// ---- the property tables ----------------------------------------------------------------------

// A value of the property's own type that differs from `now` and that every settable property
// keeps as written (an angle inside 0..360, a time inside the sound).
TPropertyValue OtherValue(const TComponent& c, const TProperty& p, const TPropertyValue& now) {
  switch (p.type) {
    case TPropertyType::Bool:
      return !std::get<bool>(now);
    case TPropertyType::Int:
      return std::get<int>(now) + 1;
    case TPropertyType::Int64: {
      // Takes the owner of an Int64 property to be a media player; another kind with such a
      // property would need a case of its own. With a duration of 10'000'000 a time of 0 gives
      // 5'000'000, and 5'000'000 gives 3'333'333.
      const auto& player = static_cast<const TMediaPlayer&>(c);
      return std::get<int64_t>(now) == player.Duration() / 2 ? player.Duration() / 3
                                                             : player.Duration() / 2;
    }
    case TPropertyType::Color:
      // Flips the low eight bits, so the result differs from the old colour whatever that was.
      return std::get<uint32_t>(now) ^ 0xFFu;
    case TPropertyType::Float:
      return std::get<float>(now) == 1.5f ? 2.5f : 1.5f;
    case TPropertyType::Text:
      return std::get<std::string>(now) + " and more";
  }
  return now;
}

using PropertyTables = FormFixture;

TEST_F(PropertyTables, EverySettablePropertyReadsBackWhatWasWritten) {
  int written = 0;
  for (TComponent* c : form->Components())
    for (const TProperty& p : PropertiesOf(c->Kind())) {
      const TPropertyValue before = p.get(*c);
      // The type's number doubles as the index of the variant's alternative, so the enumerators
      // and the alternatives must keep the same order. A mismatch would make std::get in
      // OtherValue throw.
      ASSERT_EQ(before.index(), static_cast<size_t>(p.type)) << c->Name << '.' << p.name;
      if (p.ReadOnly()) continue;
      const TPropertyValue value = OtherValue(*c, p, before);
      p.set(*c, value);
      // The written values are not put back, so later components are read on a form that earlier
      // writes have already changed.
      EXPECT_EQ(p.get(*c), value) << c->Name << '.' << p.name;
      ++written;
    }
  // Without this the test would also pass if the list were empty or all properties were read-only.
  EXPECT_GT(written, 0);
}

TEST_F(PropertyTables, WritesReachTheComponentsOwnMembers) {
  const struct {
    TComponent* component;
    const char* property;
    TPropertyValue value;
    // Reads the member directly, past the table. A getter and setter that shared the same wrong
    // member would pass the read-back test but fail here.
    std::function<TPropertyValue()> member;
  } cases[] = {
      {&form->building8, "Position.Z", -12.5f, [&] { return form->building8.Position.Z; }},
      {&form->scooterBody, "RotationAngle.Y", 30.0f,
       [&] { return form->scooterBody.RotationAngle.Y(); }},
      {&form->keiCar, "Height", 3.0f, [&] { return form->keiCar.Height; }},
      {&form->headlightBeam, "Visible", false, [&] { return form->headlightBeam.Visible; }},
      {&form->startScreen, "Visible", false, [&] { return form->startScreen.Visible; }},
      {&form->viewport, "Width", 640.0f, [&] { return form->viewport.Width; }},
      {&form->statusLine, "Text", std::string("hello"), [&] { return form->statusLine.Text; }},
      {&form->languageSwitch, "Text", std::string("1"), [&] { return form->languageSwitch.Text; }},
      {&form->missionGroup, "Text", std::string("M"), [&] { return form->missionGroup.Text; }},
      {&form->compassCard, "RotationAngle", 45.0f, [&] { return form->compassCard.RotationAngle; }},
      {&form->speedNeedle, "Position.X", 7.0f, [&] { return form->speedNeedle.Position.X; }},
      {&form->missionRealDrive, "IsChecked", true,
       [&] { return form->missionRealDrive.IsChecked; }},
      {&form->missionThird, "Enabled", true, [&] { return form->missionThird.Enabled; }},
      {&form->tickTimer, "Enabled", true, [&] { return form->tickTimer.Enabled; }},
      {&form->hornPlayer, "CurrentTime", int64_t{1'000'000},
       [&] { return form->hornPlayer.CurrentTime(); }},
      {form.get(), "Caption", std::string("title"), [&] { return form->Caption; }},
  };
  for (const auto& c : cases) {
    const TProperty* p = FindProperty(c.component->Kind(), c.property);
    ASSERT_NE(p, nullptr) << c.component->Name << '.' << c.property;
    ASSERT_FALSE(p->ReadOnly()) << c.component->Name << '.' << c.property;
    // The value must differ beforehand, or a setter that did nothing would pass.
    ASSERT_NE(c.member(), c.value) << c.component->Name << '.' << c.property << " is so already";
    p->set(*c.component, c.value);
    EXPECT_EQ(c.member(), c.value) << c.component->Name << '.' << c.property;
  }
  // The W part of a turn is the cosine of half its angle: 30 degrees give cos 15, about 0.966,
  // written here as 30 * pi / 360.
  EXPECT_FLOAT_EQ(form->scooterBody.RotationAngle.Orientation().W, std::cos(30 * M_PI / 360))
      << "an angle written through the table turns the object as its own setter does";
}

// The window lists itself and then each component it owns, once, in the order the form declares
// them (the order of the state dump's keys and of every walk). The members lie in the form object
// in that order, so the list runs through it from its start to its end.
using WindowComponents = FormFixture;

TEST_F(WindowComponents, AreListedOnceEachInTheOrderTheFormDeclaresThem) {
  const std::vector<TComponent*>& list = form->Components();
  ASSERT_GT(list.size(), 2u);
  EXPECT_EQ(list.front(), form.get());
  // std::less orders any two pointers consistently, while a plain < between pointers to unrelated
  // objects has no specified result.
  const std::less<const void*> before;
  const void* last = form.get();
  const void* end = form.get() + 1;
  std::set<std::string> names;
  for (size_t i = 1; i < list.size(); ++i) {
    // Each address must lie above the one before and below the end of the form. That catches a
    // swapped pair, a repeated entry and a component living outside the form.
    EXPECT_TRUE(before(last, list[i]) && before(list[i], end))
        << list[i]->Name << " is out of its declared place, or no member of the form";
    last = list[i];
    EXPECT_TRUE(names.insert(list[i]->Name).second) << list[i]->Name << " is listed twice";
    EXPECT_EQ(form->FindComponent(list[i]->Name), list[i]);
  }
  // A component left out at either end would not disturb the rising addresses, so the first and
  // last members are named outright. Adding a member before or after these means changing them
  // here.
  EXPECT_EQ(list[1], &form->viewport);
  EXPECT_EQ(list.back(), &form->hornPlayer);
}

TEST(PropertyTablesOfKinds, EveryKindHasItsOwnNamesOnce) {
  for (TComponentKind kind : AllKinds()) {
    std::set<std::string_view> names;
    EXPECT_FALSE(PropertiesOf(kind).empty()) << KindName(kind);
    // Names need to be unique only within a kind, so the set starts empty for each one. With a
    // repeated name, a look-up by name could not tell the two entries apart.
    for (const TProperty& p : PropertiesOf(kind))
      EXPECT_TRUE(names.insert(p.name).second) << KindName(kind) << " lists " << p.name << " twice";
  }
  EXPECT_EQ(FindProperty(TComponentKind::Label, "Bitmap"), nullptr);
  // Asserted rather than expected, because the next check dereferences the result of the same
  // look-up.
  ASSERT_NE(FindProperty(TComponentKind::Image, "Bitmap"), nullptr);
  EXPECT_TRUE(FindProperty(TComponentKind::Image, "Bitmap")->ReadOnly())
      << "a picture is chosen by loading a resource, which checks the name";
}

}  // namespace
