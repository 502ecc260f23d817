#include "app/form.h"

#include <cstdint>
#include <string>

namespace {

// Each engine recording loops over the stretch from 1.0 s to its window; the first second is the
// start-up of the sound and is never heard again once the loop runs. The window is 0.2 s or more
// wide, at least the 0.1 s the player moves on between ticks, so a playing sound always lands in
// it once before it runs out.
struct TLoopWindow {
  int64_t From, To;  // both ends belong to the window
};
constexpr TLoopWindow kIdlingWindow{269'000'000, 271'000'000};
constexpr TLoopWindow kRunning1Window{138'000'000, 141'000'000};
constexpr TLoopWindow kRunning2Window{79'000'000, 81'000'000};
constexpr int64_t kLoopStart = 10'000'000;

void RewindIntoLoop(TMediaPlayer& player, const TLoopWindow& window) {
  const int64_t position = player.CurrentTime();
  if (position >= window.From && position <= window.To) player.SetCurrentTime(kLoopStart);
}

}  // namespace

void TForm1::UpdateBrakeLamp() {
  const bool braking = giBrake >= 1;
  Model3D20.Visible = !braking;
  Model3D21.Visible = braking;
}

// The panel arrow is lit by the key press itself, so a blink phase ends by flipping whatever the
// arrow shows now; the lamp model only follows at those ends. One counter serves both sides, which
// is why a switch from one side to the other carries on with the phase already running.
void TForm1::BlinkTurnSignals() {
  if (gbWinkerL) {
    if (giWinkerCount < 4) {
      ++giWinkerCount;
    } else if (Image2.Visible) {
      giWinkerCount = 0;
      Image2.Visible = false;
      Model3D22.Visible = true;
      Model3D23.Visible = false;
    } else {
      giWinkerCount = 0;
      Image2.Visible = true;
      Model3D22.Visible = false;
      Model3D23.Visible = true;
      Model3D24.Visible = true;
      Model3D25.Visible = false;
    }
  } else if (gbWinkerR) {
    if (giWinkerCount < 4) {
      ++giWinkerCount;
    } else if (Image3.Visible) {
      giWinkerCount = 0;
      Image3.Visible = false;
      Model3D24.Visible = true;
      Model3D25.Visible = false;
    } else {
      giWinkerCount = 0;
      Image3.Visible = true;
      Model3D22.Visible = true;
      Model3D23.Visible = false;
      Model3D24.Visible = false;
      Model3D25.Visible = true;
    }
  } else {
    // No signal: both lamps dark, whatever phase they were left in. The counter keeps its value.
    Model3D22.Visible = true;
    Model3D23.Visible = false;
    Model3D24.Visible = true;
    Model3D25.Visible = false;
  }
}

// The speed is the one the previous tick left (this tick has not updated it yet). Between 0.45 and
// 0.46 no rule holds and whatever plays goes on, so a speed hovering at the bound does not make the
// two running sounds take turns.
void TForm1::UpdateEngineSound() {
  if (!gbSound) {
    MediaPlayer1.Stop();
    MediaPlayer2.Stop();
    MediaPlayer3.Stop();
  }
  const double v = gdAcceleration;
  if (v == 0 && gbIgnition && gbSound) {
    MediaPlayer1.Play();
    MediaPlayer2.Stop();
    MediaPlayer3.Stop();
    RewindIntoLoop(MediaPlayer1, kIdlingWindow);
  } else if (v > 0 && v <= 0.45 && gbSound) {
    MediaPlayer2.Play();
    MediaPlayer1.Stop();
    MediaPlayer3.Stop();
    RewindIntoLoop(MediaPlayer2, kRunning1Window);
  } else if (v >= 0.46 && gbSound) {
    MediaPlayer3.Play();
    MediaPlayer1.Stop();
    MediaPlayer2.Stop();
    RewindIntoLoop(MediaPlayer3, kRunning2Window);
    Label8.Text = std::to_string(MediaPlayer3.CurrentTime());
  }
}

// The relay click is one short recording; the key handler starts it, and here it is sent back to
// its start each time it has played out, for as long as the key handler leaves it playing.
void TForm1::RewindWinkerSound() {
  if (MediaPlayer4.CurrentTime() == MediaPlayer4.Duration()) MediaPlayer4.SetCurrentTime(0);
}
