/*
 * Turns the form's present state into texts in the chosen language: each function picks catalogue
 * entries and fills in key names or readings. Most instrument readings are taken from the drawn
 * parts themselves (a needle's angle, a lamp's bitmap, a disc's turn), so a tooltip agrees with
 * its picture. Nothing is kept between calls.
 */
#include "shell/view/panel_notes.h"

#include <cmath>

#include "app/catalogue.h"
#include "sim/speed.h"

namespace {

namespace tp = texts::panel;

std::string Pick(bool english, const TTextPair& pair) { return Text(pair, english); }

// An angle in degrees into (-180, 180].
double Signed(double degrees) {
  // fmod keeps the sign of its input and leaves less than a full turn, so one correction is
  // enough: 270 becomes -90, and -180 becomes 180.
  double a = std::fmod(degrees, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return a;
}

std::string Whole(double value) { return std::to_string(static_cast<long>(std::lround(value))); }

}  // namespace

std::string NewcomerHint(bool english, const THintKeys& keys) {
  return Filled(Text(tp::kNewcomer, english),
                {keys.brakeUp, keys.engine, keys.brakeDown, keys.throttleUp, keys.keyList});
}

std::string StopNote(bool english) { return Pick(english, tp::kStopNote); }

std::string MoreKeysLine(bool english, const THintKeys& keys, bool inReport) {
  const std::string line =
      Filled(Text(tp::kMoreKeys, english),
             {keys.settings, keys.lessons, keys.fullScreen, keys.pause, keys.mission});
  // The report's own key line already gives r and w.
  return inReport ? line : line + Pick(english, tp::kReportOwnKeys);
}

TSoundState SoundState(const TForm1& form, bool deviceAnswers) {
  // Off is tested first, so a missing device is reported only while the sound is switched on.
  const TSoundSymbol symbol = !form.gbSound   ? TSoundSymbol::Off
                              : deviceAnswers ? TSoundSymbol::On
                                              : TSoundSymbol::NoDevice;
  return {symbol, form.hornPlayer.Playing()};
}

std::string SoundNote(const TSoundState& state, bool english, const THintKeys& keys) {
  std::string text;
  switch (state.symbol) {
    case TSoundSymbol::On:
      text = Filled(Text(tp::kSoundOn, english), {keys.sound});
      break;
    case TSoundSymbol::Off:
      text = Filled(Text(tp::kSoundOff, english), {keys.sound});
      break;
    case TSoundSymbol::NoDevice:
      text = Pick(english, tp::kSoundNoDevice);
      break;
  }
  // Added after any of the three texts, so a sounding horn is told of even with the sound off.
  if (state.horn) text += Pick(english, tp::kHornSounding);
  return text;
}

std::vector<std::pair<std::string, std::string>> InstrumentNotes(const TForm1& form,
                                                                 const THintKeys& keys) {
  const bool en = form.English();
  std::vector<std::pair<std::string, std::string>> notes;

  // The speed read off the needle; the lever gauge shows the brake or the throttle level.
  notes.emplace_back("Image10",
                     Filled(Text(tp::kSpeedometer, en),
                            {Whole(form.speedNeedle.RotationAngle / kNeedleDegreesPerKmh),
                             std::to_string(form.giBrake), std::to_string(kFullBrake),
                             std::to_string(form.giAcceleration), std::to_string(kTopThrottle)}));

  // The bitmap's name is the lamp's state here: if the lit picture is renamed, this test must
  // follow, or the note says off for good. The headlight below works the same way.
  const bool warning = form.speedWarningLamp.Bitmap == "PngImage_speed_h";
  notes.emplace_back("Image9", Filled(Text(tp::kSpeedWarningLamp, en),
                                      {Pick(en, warning ? tp::kLit : tp::kOff),
                                       Whole(kSpeedWarningAngle / kNeedleDegreesPerKmh)}));

  const bool high = form.headlightIndicator.Bitmap == "PngImage_light_h";
  notes.emplace_back("Image8", Filled(Text(tp::kHeadlight, en),
                                      {Pick(en, high ? tp::kHighBeam : tp::kLowBeam), keys.beam}));

  // The horizon disc turns against the body's roll.
  const double roll = Signed(-form.rollDisc.RotationAngle);
  std::string lean = Pick(en, tp::kAttitude);
  // Tests the rounded figure, so a roll of 0.4 reads as upright and not as a lean of 0 degrees.
  if (std::lround(roll) == 0)
    lean += Pick(en, tp::kUpright);
  else
    lean += Filled(Text(roll > 0 ? tp::kLeanRight : tp::kLeanLeft, en), {Whole(std::abs(roll))});
  notes.emplace_back("Image6", lean);

  // The compass card turns against the heading.
  double heading = std::fmod(-form.compassCard.RotationAngle, 360.0);
  // A card turned to 90 gives -90 here, which becomes 270.
  if (heading < 0) heading += 360;
  // Each point covers the 45 degrees around it. A heading of 350 gives 7.8, rounded to 8, and the
  // remainder brings it back to point 0, inside the table. The figure wraps likewise: 359.7 rounds
  // to 360 and is shown as 0.
  const int point = static_cast<int>(std::lround(heading / 45.0)) % 8;
  notes.emplace_back("Image5",
                     Filled(Text(tp::kCompass, en), {Whole(std::fmod(std::round(heading), 360.0)),
                                                     Pick(en, tp::kCompassPoints[point])}));

  // The key: OFF at 90, ON at 180, and 210 while the engine runs.
  const double key = form.ignitionKey.RotationAngle;
  std::string ignition = Pick(en, tp::kIgnition);
  // The limits lie between the key's resting angles, so one caught in mid-turn still gets a
  // reading: 120 counts as off, 195 as on, and only from 205 does the engine count as running.
  if (key < 135)
    ignition += Pick(en, tp::kIgnitionOff);
  else
    ignition += Pick(en, key >= 205 ? tp::kEngineRunning : tp::kIgnitionOn);
  notes.emplace_back("Image7", ignition);

  notes.emplace_back("Image2", Filled(Text(tp::kLeftSignal, en),
                                      {Pick(en, form.gbWinkerL ? tp::kFlashing : tp::kOff)}));
  notes.emplace_back("Image3", Filled(Text(tp::kRightSignal, en),
                                      {Pick(en, form.gbWinkerR ? tp::kFlashing : tp::kOff)}));
  return notes;
}
