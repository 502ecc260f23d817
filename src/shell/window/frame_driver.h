// Draws the gliding view at the display's rate. Each frame is started by the one before it
// reaching the screen (QQuickWindow::frameSwapped): only then is the view's new state written, so
// the render thread takes it over at once and this thread never waits for a frame in flight (it
// has the ticks and the keys to serve). A change between frames (a tick, a key) asks for a frame
// and gets it as soon as the frame in flight is out.
//
// Where the buffer swap waits for the screen's refresh, that paces the frames. Where it returns at
// once (a virtual X server with software OpenGL), frames would follow each other as fast as they
// can be drawn, taking the processor from the sound, the ticks and the X server for frames no
// screen shows; so no frame starts sooner than one refresh after the one before.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QQuickWindow;

class TFrameDriver : public QObject {
  Q_OBJECT
 public:
  // `write` writes the view as it shows now, sets its argument to whether any value was new, and
  // returns whether anything still moves (another frame is wanted). `refreshHz` is the screen's.
  TFrameDriver(QQuickWindow& window, std::function<bool(bool*)> write, double refreshHz);

  // Something changed: draw it as soon as the frame in flight and the pacing allow.
  void Request();

 private:
  void Schedule();
  void Draw();
  void OnSwapped();

  QQuickWindow& window_;
  std::function<bool(bool*)> write_;
  double period_;
  QTimer timer_;
  bool pending_ = false;    // a change waits to be drawn
  bool inFlight_ = false;   // a frame with our writes has not reached the screen yet
  double lastDraw_ = -1e9;  // when the latest frame's state was written
};
