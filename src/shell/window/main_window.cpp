#include "shell/window/main_window.h"

#include "lesson/visibility.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/catalogue.h"
#include "controls/gamepad.h"
#include "lesson/lesson_engine.h"
#include "lesson/visibility.h"
#include "shell/scene/facade_texture.h"
#include "shell/input/key_translation.h"
#include "shell/view/lesson_notes.h"
#include "shell/view/panel_notes.h"
#include "shell/view/theme.h"
#include "shell/view/window_notes.h"

THintKeys HintKeys(const TKeyMap& keys) {
  const auto label = [&](TCommand command) { return KeyLabel(keys.Key(command)).toStdString(); };
  return {label(TCommand::BrakeUp),    label(TCommand::Engine),     label(TCommand::BrakeDown),
          label(TCommand::ThrottleUp), label(TCommand::KeyList),    label(TCommand::Settings),
          label(TCommand::Lessons),    label(TCommand::FullScreen), label(TCommand::Pause),
          label(TCommand::Mission),    label(TCommand::Sound),      label(TCommand::Beam)};
}

namespace {
QSize FormSize() { return {kFormWidth, kFormHeight}; }
}  // namespace

TMainWindow::TMainWindow(TForm1& form, const TViewOptions& options)
    : form_(form),
      options_(options),
      watch_(form, options.lesson, /*keepTelemetry=*/true, options.course),
      shownLesson_(options.lesson),
      shownCourse_(options.course) {
  // A fixed client area, the form's, with the system menu, minimize and close, and no maximize.
  setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(FormSize());
  setMaximumSize(FormSize());
  resize(FormSize());
  // The form's background B5FFFFFF is drawn over nothing: white at 0xB5 over black.
  setColor(QColor(181, 181, 181));
  setResizeMode(QQuickView::SizeRootObjectToView);

  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &TMainWindow::OnTimer);

  if (options_.frames || options_.frameLog) {
    // Emitted by the render thread once the frame is on its way to the screen.
    connect(
        this, &QQuickWindow::frameSwapped, this,
        [frames = options_.frames, log = options_.frameLog] {
          const double now = ViewClockSeconds();
          if (frames) frames->Frame(now);
          if (log) std::fprintf(log, "swap %.6f\n", now);
        },
        Qt::DirectConnection);
  }
}

TMainWindow::~TMainWindow() {
  // QQuickView deletes its items before the window lets go of its render thread, and that thread
  // may still be preparing the 3-D scene from them. Hiding waits for the frame in flight to end
  // and draws no more.
  timer_.stop();
  notesTimer_.stop();
  hide();
}

void TMainWindow::Build() {
  RegisterSceneTypes();
  RegisterViewTypes();
  rootContext()->setContextProperty(QStringLiteral("theme"), ThemeForQml());
  setSource(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
  if (status() != QQuickView::Ready || !rootObject()) {
    QString text = QStringLiteral("The window could not be built:");
    for (const QQmlError& e : errors()) text += "\n" + e.toString();
    throw std::runtime_error(text.toStdString());
  }
  // The first frame is the start screen alone; the 3-D view behind it (hidden by it) comes with the
  // next, so that the window shows at once and the scene's shaders are made while it is up.
  if (QObject* scene = rootObject()->findChild<QObject*>(QStringLiteral("sceneView"))) {
    connect(
        this, &QQuickWindow::frameSwapped, scene, [scene] { scene->setProperty("visible", true); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
  }
  // The view sees as much of the scene as the core reckons a rider sees (lesson/visibility.h).
  if (QObject* camera = rootObject()->findChild<QObject*>(QStringLiteral("Camera1")))
    camera->setProperty("fieldOfView", kViewFieldOfViewDegrees);
  sync_ = std::make_unique<TViewSync>(
      form_, rootObject(), this, [this] { RunHandler([] {}); }, lessonScene_.Models());
  // Each slot's kind is written only when it changes, like every property the view writes.
  for (TModel3D* slot : lessonScene_.Models()) actorKinds_.emplace_back(sync_->ItemFor(slot->Name));
  if (options_.smoothing) {
    sync_->EnableSmoothing(form_.tickTimer.Interval / 1000.0);
    frames_ = std::make_unique<TFrameDriver>(
        *this, [this](bool* changed) { return ShowFrame(changed); },
        screen() ? screen()->refreshRate() : 60);
  }
  FollowTimer1();
  notes_ = rootObject()->findChild<TWindowNotes*>();
  WriteNotes();
  connect(&notesTimer_, &QTimer::timeout, this, &TMainWindow::WriteNotes);
  notesTimer_.start();
}

void TMainWindow::WriteNotes() {
  if (!sync_) return;
  // Each write is skipped when the value is the one already shown.
  const auto set = [](QObject* item, const char* property, const QVariant& value) {
    if (item && item->property(property) != value) item->setProperty(property, value);
  };
  const bool english = form_.English();
  const THintKeys keys = HintKeys(keys_);
  const TSoundState sound =
      SoundState(form_, options_.soundDeviceAnswers ? options_.soundDeviceAnswers() : true);
  if (notes_) {
    notes_->Set({QString::fromStdString(NewcomerHint(english, keys)),
                 QString::fromStdString(StopNote(english)),
                 QString::fromStdString(MoreKeysLine(english, keys)),
                 static_cast<int>(sound.symbol), sound.horn,
                 QString::fromStdString(SoundNote(sound, english, keys))});
  }
  for (const auto& [name, note] : InstrumentNotes(form_, keys))
    set(sync_->ItemFor(name), "tip", QString::fromStdString(note));
  // Between ticks and keys only the horn's end and the sound server coming or going change a note.
  // The horn's end is shown within 200 ms; otherwise a look once a second, so that a window left
  // on the start screen wakes no more often than that.
  // (Whole seconds are kept on the second, so that this look and the pad's share one wake-up.)
  const int every = sound.horn ? 200 : 1000;
  if (notesTimer_.interval() != every) {
    notesTimer_.setTimerType(every >= 1000 ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    notesTimer_.setInterval(every);
  }
}

void TMainWindow::SyncView(TSyncCause cause) {
  if (!sync_) return;
  WriteNotes();
  FollowLesson();
  if (!frames_) {
    sync_->Sync(cause);
    return;
  }
  // Gliding, everything is written with the next frame, which comes at once unless one is still
  // on its way to the screen.
  sync_->Capture(cause);
  frames_->Request();
}

QQuickItem* TMainWindow::AddView(const QString& url, const char* what,
                                 const QVariantMap& properties) {
  QQmlComponent component(engine(), QUrl(url));
  QObject* made = component.createWithInitialProperties(properties, rootContext());
  auto* item = qobject_cast<QQuickItem*>(made);
  if (!item) {
    delete made;
    std::fprintf(stderr, "torvelin: %s cannot be shown: %s\n", what,
                 component.errorString().toLocal8Bit().constData());
    return nullptr;
  }
  item->setParentItem(rootObject());
  item->setParent(rootObject());
  return item;
}

void TMainWindow::TimeSightFrame() {
  if (sightFramePending_) return;
  sightFramePending_ = true;
  // A hazard's reaction is timed from the first frame that shows it in sight: the next one swapped,
  // timed on the render thread that swaps it and handed to the engine on this one.
  connect(
      this, &QQuickWindow::frameSwapped, this,
      [this] {
        const std::int64_t ms = std::llround(ViewClockSeconds() * 1000);
        QMetaObject::invokeMethod(
            this,
            [this, ms] {
              sightFramePending_ = false;
              if (options_.lesson) options_.lesson->FrameShown(ms);
              if (options_.course) options_.course->FrameShown(ms);
            },
            Qt::QueuedConnection);
      },
      Qt::ConnectionType(Qt::DirectConnection | Qt::SingleShotConnection));
}

void TMainWindow::FollowLesson() {
  // A course rides one lesson at a time: the scene shows the actors of the one being ridden.
  const bool course = shownCourse_ && shownCourse_->Phase() != TLessonPhase::None;
  lessonScene_.Follow(course ? &shownCourse_->Part() : shownLesson_);
  for (size_t i = 0; i < actorKinds_.size(); ++i) {
    actorKinds_[i].Set("kind", QString::fromStdString(lessonScene_.KindOf(i)));
    actorKinds_[i].Set("braking", lessonScene_.BrakeLampsOf(i));
  }
}

bool TMainWindow::ShowFrame(bool* changed) {
  const bool gliding = sync_->ShowFrame(changed);
  if (std::FILE* log = options_.frameLog) {
    // What this frame shows, in Qt's frame: a building of the left row and the camera's heading.
    const QVector3D building = sync_->ItemFor("Model3D2")->property("position").value<QVector3D>();
    const QVector3D camera =
        sync_->ItemFor("Camera1")->property("eulerRotation").value<QVector3D>();
    std::fprintf(log, "frame %.6f %.4f %.4f %.3f\n", ViewClockSeconds(), building.x(), building.z(),
                 camera.y());
  }
  return gliding;
}

void TMainWindow::keyPressEvent(QKeyEvent* event) {
  // Nothing in the view handles keys: each press, auto-repeats included, is one press for the form.
  event->accept();
  // Esc pauses whatever key the pause has: the one key every rider tries.
  const std::optional<TCommand> command =
      event->key() == Qt::Key_Escape ? TCommand::Pause
                                     : keys_.CommandFor(KeyOf(event->key(), event->text()));
  if (!command) return;
  switch (*command) {
    case TCommand::Pause:
      if (!event->isAutoRepeat()) TogglePause();
      return;
    case TCommand::Settings:
      if (!event->isAutoRepeat()) emit settingsRequested();
      return;
    case TCommand::FullScreen:
      if (!event->isAutoRepeat()) SetFullScreen(!fullScreen_);
      return;
    case TCommand::Mission:
      if (!paused_) ChooseNextMission();
      return;
    case TCommand::Lessons:
      if (!paused_ && !event->isAutoRepeat()) emit lessonsRequested();
      return;
    default:
      break;
  }
  // Paused, only the key list, the version and the quit question.
  if (paused_ && *command != TCommand::KeyList && *command != TCommand::Version &&
      *command != TCommand::Quit)
    return;
  const std::optional<TKeyPress> key = RidePress(*command);
  if (!key) return;
  PressForm(key->code, key->character);
}

void TMainWindow::PressForm(int code, char32_t character) {
  const double start = ViewClockSeconds();
  RunKey(code, character, start);
  if (options_.frameLog)
    std::fprintf(options_.frameLog, "key %.6f %.6f\n", start, ViewClockSeconds());
}

void TMainWindow::PressForRide(int code, char32_t character) {
  RunKey(code, character, ViewClockSeconds());
}

void TMainWindow::RunKey(int code, char32_t character, double start) {
  RunHandler([&] { watch_.Key(code, character, std::llround(start * 1000)); });
  watch_.Judge(false);
  for (TWindowObserver* observer : options_.observers) observer->KeyHandled(code, character);
}

void TMainWindow::TogglePause() {
  const bool was = Held();
  paused_ = !paused_;
  if (notes_)
    notes_->SetPaused(paused_, QString::fromUtf8(Text(texts::window::kPaused, form_.English())));
  FollowHold(was);
}

bool TMainWindow::ChooseNextMission() {
  if (!sync_ || !form_.startScreen.Visible) return false;
  if (!sync_->ChooseNextRadio()) return false;
  SyncView();
  return true;
}

void TMainWindow::PadPress(int code, char32_t character) {
  for (const auto& filter : padFilters_)
    if (filter(code, character)) return;
  if (code == kLessonsKeyCode) {
    if (!paused_) emit lessonsRequested();
  } else if (code == kLearnersKeyCode) {
    if (!paused_) emit learnersRequested();
  } else if (code == kPauseKeyCode) {
    TogglePause();
  } else if (code == kMissionKeyCode) {
    if (!paused_) ChooseNextMission();
  } else if (!paused_) {
    // Paused, the pad's presses are refused as the ride's keys are.
    PressForm(code, character);
  }
}

void TMainWindow::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (on) {
    // The layout keeps the form's size and is scaled as a whole (FitLayout, after each resize of the
    // window); the window may take any size.
    setMinimumSize(QSize(0, 0));
    setMaximumSize(QSize((1 << 24) - 1, (1 << 24) - 1));  // no limit, as Qt counts it
    // The whole screen also where no window manager does it on request.
    if (screen()) setGeometry(screen()->geometry());
    showFullScreen();
  } else {
    showNormal();
    setMinimumSize(FormSize());
    setMaximumSize(FormSize());
    resize(FormSize());
  }
  FitLayout();
}

void TMainWindow::resizeEvent(QResizeEvent* event) {
  QQuickView::resizeEvent(event);
  FitLayout();
}

void TMainWindow::FitLayout() {
  auto* root = qobject_cast<QQuickItem*>(rootObject());
  if (!root) return;
  root->setTransformOrigin(QQuickItem::TopLeft);
  if (!fullScreen_) {
    root->setScale(1);
    root->setPosition(QPointF(0, 0));
    return;
  }
  // The view has just given the root the window's size: it takes its own back.
  root->setSize(QSizeF(FormSize()));
  const double scale = std::min(width() / double(kFormWidth), height() / double(kFormHeight));
  root->setScale(scale);
  root->setPosition(
      QPointF((width() - kFormWidth * scale) / 2, (height() - kFormHeight * scale) / 2));
}

void TMainWindow::Hold(bool on) {
  const bool was = Held();
  holds_ += on ? 1 : -1;
  FollowHold(was);
}

void TMainWindow::FollowHold(bool wasHeld) {
  FollowTimer1();
  if (Held() != wasHeld) emit heldChanged(Held());
}

void TMainWindow::OnTimer() {
  // While an error box is open its own event loop would tick on and stack up more boxes.
  if (showingError_ || Held()) return;
  const double start = ViewClockSeconds();
  bool ran = false;
  RunHandler(
      [this, &ran, start] {
        ran = watch_.Tick(std::llround(start * 1000));
        const bool awaits = (options_.lesson && options_.lesson->AwaitsFrame()) ||
                            (options_.course && options_.course->AwaitsFrame());
        if (ran && awaits) TimeSightFrame();
      },
      TSyncCause::Tick);
  watch_.Judge(ran);
  for (TWindowObserver* observer : options_.observers) observer->TimerHandled(ran);
  emit ticked();
  if (options_.frameLog)
    std::fprintf(options_.frameLog, "tick %.6f %.6f\n", start, ViewClockSeconds());
}

void TMainWindow::FollowTimer1() {
  // The tick is 100 ms after the engine start, not whenever a free-running timer comes round.
  // Setting the interval of a running QTimer restarts it: a key pressed every 80 ms would hold
  // the tick off for as long as the keys come.
  if (!options_.ownTicks) return;
  if (timer_.interval() != form_.tickTimer.Interval) timer_.setInterval(form_.tickTimer.Interval);
  // Held, the tick waits; going on, it comes a whole interval later, as after the engine start.
  const bool running = form_.tickTimer.Enabled && !Held();
  if (running && !timer_.isActive()) {
    timer_.start();
    if (options_.frames) options_.frames->RideStarted(ViewClockSeconds());
  } else if (!running && timer_.isActive()) {
    timer_.stop();
    if (options_.frames) options_.frames->RideStopped(ViewClockSeconds());
  }
}

void TMainWindow::ShowError(const std::string& text) {
  for (TWindowObserver* observer : options_.observers) observer->ErrorShown(text);
  showingError_ = true;
  Hold(true);
  QMessageBox box(QMessageBox::Critical, title(), QString::fromStdString(text), QMessageBox::Ok);
  box.winId();
  box.windowHandle()->setTransientParent(this);
  box.exec();
  showingError_ = false;
  Hold(false);
}
