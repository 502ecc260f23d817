#include <cstdint>
#include <string>

#include "app/form.h"
#include "sim/lamps.h"

namespace {

// Each engine recording loops over the stretch from 1.0 s to its window; the first second is the
// start-up of the sound and is never heard again once the loop runs. The window is 0.2 s or more
// wide, at least the 0.1 s the player moves on between ticks, so a playing sound always lands in
// it once before it runs out, as long as the tick keeps its time. A tick that comes late (the
// program held up for longer than the window is wide) finds the player past the window, and on
// its way to the end of the recording where it falls silent for good: it is sent back all the
// same, as the jump on time would have sent it, so that the engine is heard again with that tick.
// The trace tool's players move exactly 100 ms a tick and cannot pass the window.
struct TLoopWindow {
  int64_t From, To;  // both ends belong to the window
};
constexpr TLoopWindow kIdlingWindow{269'000'000, 271'000'000};
constexpr TLoopWindow kRunning1Window{138'000'000, 141'000'000};
constexpr TLoopWindow kRunning2Window{79'000'000, 81'000'000};
constexpr int64_t kLoopStart = 10'000'000;

void RewindIntoLoop(TMediaPlayer& player, const TLoopWindow& window) {
  const int64_t position = player.CurrentTime();
  if (position >= window.From) player.SetCurrentTime(kLoopStart);
}

}  // namespace

void TForm1::UpdateBrakeLamp() {
  const bool braking = giBrake >= 1;
  tailLampLit.Visible = !braking;
  brakeLampLit.Visible = braking;
}

namespace {

// One side's turn lamp: the model lit or the model dark shows.
void ShowTurnLamp(TModel3D& dark, TModel3D& lit, bool on) {
  dark.Visible = !on;
  lit.Visible = on;
}

}  // namespace

// The panel arrow is lit by the key press itself, so a blink phase ends by flipping whatever the
// arrow shows now; the lamp model only follows at those ends, and lighting one side puts the other
// out. One counter serves both sides, which is why a switch from one side to the other carries on
// with the phase already running.
void TForm1::BlinkTurnSignals() {
  if (!gbWinkerL && !gbWinkerR) {
    // No signal: both lamps dark, whatever phase they were left in. The counter keeps its value.
    ShowTurnLamp(turnLampLeftDark, turnLampLeftLit, false);
    ShowTurnLamp(turnLampRightDark, turnLampRightLit, false);
    return;
  }
  const bool left = gbWinkerL;  // the left signal wins when both are set
  const TBlinkStep step = BlinkStep(giWinkerCount);
  giWinkerCount = step.count;
  if (!step.flip) return;
  TImage& arrow = left ? turnIndicatorLeft : turnIndicatorRight;
  const bool on = !arrow.Visible;
  arrow.Visible = on;
  ShowTurnLamp(left ? turnLampLeftDark : turnLampRightDark,
               left ? turnLampLeftLit : turnLampRightLit, on);
  if (on)
    ShowTurnLamp(left ? turnLampRightDark : turnLampLeftDark,
                 left ? turnLampRightLit : turnLampLeftLit, false);
}

// The speed is the one the previous tick left (this tick has not updated it yet).
void TForm1::UpdateEngineSound() {
  if (!gbSound) {
    idlingPlayer.Stop();
    running1Player.Stop();
    running2Player.Stop();
  }
  switch (ChosenEngineSound(gdAcceleration, gbIgnition, gbSound)) {
    case TEngineSound::Idling:
      idlingPlayer.Play();
      running1Player.Stop();
      running2Player.Stop();
      RewindIntoLoop(idlingPlayer, kIdlingWindow);
      break;
    case TEngineSound::Running1:
      running1Player.Play();
      idlingPlayer.Stop();
      running2Player.Stop();
      RewindIntoLoop(running1Player, kRunning1Window);
      break;
    case TEngineSound::Running2:
      running2Player.Play();
      idlingPlayer.Stop();
      running1Player.Stop();
      RewindIntoLoop(running2Player, kRunning2Window);
      readoutRunning2Position.Text = std::to_string(running2Player.CurrentTime());
      break;
    case TEngineSound::Unchanged:
      break;
  }
}

// The relay click is one short recording; the key handler starts it, and here it is sent back to
// its start each time it has played out, for as long as the key handler leaves it playing.
void TForm1::RewindWinkerSound() {
  if (winkerPlayer.CurrentTime() == winkerPlayer.Duration()) winkerPlayer.SetCurrentTime(0);
}
