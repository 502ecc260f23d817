#include "shell/window/frame_driver.h"

#include <QQuickWindow>
#include <algorithm>
#include <cmath>

#include "shell/view/view_sync.h"

namespace {
// A frame that never reaches the screen (a window that is not exposed draws nothing) must not
// hold the view up for good: after this long the next state is written anyway.
constexpr double kLostFrameSeconds = 0.25;
}  // namespace

TFrameDriver::TFrameDriver(QQuickWindow& window, std::function<bool(bool*)> write, double refreshHz)
    : window_(window), write_(std::move(write)), period_(1.0 / (refreshHz >= 20 ? refreshHz : 60)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TFrameDriver::Schedule);
  // Emitted on the render thread; handled here, on the thread that owns the items.
  connect(&window_, &QQuickWindow::frameSwapped, this, &TFrameDriver::OnSwapped,
          Qt::QueuedConnection);
}

void TFrameDriver::Request() {
  pending_ = true;
  Schedule();
}

void TFrameDriver::OnSwapped() {
  inFlight_ = false;
  Schedule();
}

void TFrameDriver::Schedule() {
  if (!pending_) return;
  const double now = ViewClockSeconds();
  // The waits are in whole milliseconds and the frame is drawn after them, so they aim a
  // millisecond early rather than late.
  double due = lastDraw_ + period_ - 0.001;
  if (inFlight_) due = std::max(due, lastDraw_ + kLostFrameSeconds);
  if (now < due) {
    // While a frame is in flight its swap calls again; the timer is only for a frame lost.
    timer_.start(static_cast<int>((due - now) * 1000));
    return;
  }
  timer_.stop();
  Draw();
}

void TFrameDriver::Draw() {
  pending_ = false;
  lastDraw_ = ViewClockSeconds();
  bool changed = false;
  const bool moving = write_(&changed);
  if (changed) {
    // A change to an item that is hidden draws nothing by itself; ask for the frame anyway, so
    // that its swap starts the next one.
    inFlight_ = true;
    window_.update();
  }
  if (moving) {
    pending_ = true;
    // With nothing new written no swap will come to start the next frame: wait for the pace.
    if (!changed) timer_.start(static_cast<int>(period_ * 1000));
  }
}
