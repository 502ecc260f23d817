// model_preview: shows the scene's models at their street placements and writes screenshots.
//
// It loads Preview.qml (or another scene given with --scene) from the source tree, asks the
// scene for its list of shots, poses the camera for each through the scene's applyShot(name),
// waits until a few frames have really been drawn and saves the window as <out>/<name>.png.
// With --fps it then keeps the standard view moving and reports the frame rate it reached.
//
// The models read the stop-marking texture from the program's resources (qrc:/pictures/...),
// which this harness does not link; a URL interceptor sends those reads to a folder of built
// pictures (--pictures) or to a stand-in drawn here, so the marking can be judged either way.
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "shell/scene/facade_texture.h"

namespace {

// CPU time of the whole process (every thread, software rasteriser included), in ms. Frame
// rates on a shared machine swing with the load; the CPU time a frame costs does much less.
double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

class PictureRedirect : public QQmlAbstractUrlInterceptor {
 public:
  PictureRedirect(QString pictureDir, QString fallbackDir)
      : pictureDir_(std::move(pictureDir)), fallbackDir_(std::move(fallbackDir)) {}

  QUrl intercept(const QUrl& url, DataType) override {
    if (url.scheme() != QLatin1String("qrc") || !url.path().startsWith(QLatin1String("/pictures/")))
      return url;
    const QString name = QFileInfo(url.path()).fileName();
    if (!pictureDir_.isEmpty() && QFileInfo::exists(pictureDir_ + '/' + name))
      return QUrl::fromLocalFile(pictureDir_ + '/' + name);
    return QUrl::fromLocalFile(fallbackDir_ + '/' + name);
  }

 private:
  QString pictureDir_;
  QString fallbackDir_;
};

// A stand-in for the stop marking: white 止まれ on transparent, wider than tall, top of the
// text at the top of the picture, as the pictures' own build draws it.
void DrawStopMarkingStandIn(const QString& path) {
  QImage image(512, 256, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("IPAGothic"));
  font.setPixelSize(150);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8("止まれ"));
  p.end();
  image.save(path);
}

// Runs the event loop until `frames` frames have been swapped and at least `ms` have passed.
void WaitForFrames(QQuickView& view, int frames, int ms) {
  int swapped = 0;
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  auto conn = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
    ++swapped;
    if (swapped >= frames && clock.elapsed() >= ms)
      loop.quit();
    else
      view.update();
  });
  QTimer poke;
  QObject::connect(&poke, &QTimer::timeout, &view, [&] {
    view.update();
    if (swapped >= frames && clock.elapsed() >= ms) loop.quit();
  });
  poke.start(50);
  view.update();
  loop.exec();
  QObject::disconnect(conn);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QCommandLineParser cli;
  cli.setApplicationDescription("Shows the scene's models and writes screenshots.");
  cli.addHelpOption();
  QCommandLineOption sceneOpt("scene", "QML scene to load.", "file",
                              QStringLiteral(MODEL_PREVIEW_DIR "/Preview.qml"));
  QCommandLineOption outOpt("out", "Folder for the screenshots.", "dir",
                            QStringLiteral("/tmp/model_preview"));
  QCommandLineOption shotsOpt("shots", "Comma-separated shots (default: all).", "names");
  QCommandLineOption picturesOpt("pictures", "Folder of built pictures (StopMarking.png ...).",
                                 "dir");
  QCommandLineOption fpsOpt("fps", "Measure the frame rate for this many seconds.", "seconds");
  QCommandLineOption sizeOpt("size", "Window size.", "WxH", QStringLiteral("600x450"));
  QCommandLineOption setOpt("set", "Set a property of the scene's root (repeatable).",
                            "name=value");
  cli.addOptions({sceneOpt, outOpt, shotsOpt, picturesOpt, fpsOpt, sizeOpt, setOpt});
  cli.process(app);

  const QString outDir = cli.value(outOpt);
  QDir().mkpath(outDir);
  const QString standInDir = outDir + QStringLiteral("/stand-in-pictures");
  QDir().mkpath(standInDir);
  DrawStopMarkingStandIn(standInDir + QStringLiteral("/StopMarking.png"));

  RegisterSceneTypes();
  QQuickView view;
  PictureRedirect redirect(cli.value(picturesOpt), standInDir);
  view.engine()->addUrlInterceptor(&redirect);
  const QStringList size = cli.value(sizeOpt).split('x');
  view.resize(size.value(0).toInt(), size.value(1).toInt());
  view.setResizeMode(QQuickView::SizeRootObjectToView);
  view.setInitialProperties([&] {
    QVariantMap props;
    for (const QString& kv : cli.values(setOpt)) {
      const qsizetype eq = kv.indexOf('=');
      if (eq > 0) props.insert(kv.left(eq), kv.mid(eq + 1));
    }
    return props;
  }());
  view.setSource(QUrl::fromLocalFile(cli.value(sceneOpt)));
  if (view.status() != QQuickView::Ready) {
    for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
    return 1;
  }
  view.show();
  QObject* root = view.rootObject();

  QStringList shots = cli.isSet(shotsOpt) ? cli.value(shotsOpt).split(',', Qt::SkipEmptyParts)
                                          : root->property("shots").toStringList();
  WaitForFrames(view, 5, 800);  // first frames build pipelines and offscreen textures
  for (const QString& shot : shots) {
    QMetaObject::invokeMethod(root, "applyShot", Q_ARG(QVariant, shot));
    WaitForFrames(view, 4, 300);
    const QString path = outDir + '/' + shot + QStringLiteral(".png");
    if (!view.grabWindow().save(path)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 1;
    }
    std::printf("%s\n", qPrintable(path));
  }

  if (cli.isSet(fpsOpt)) {
    const double seconds = cli.value(fpsOpt).toDouble();
    QMetaObject::invokeMethod(root, "applyShot", Q_ARG(QVariant, QStringLiteral("standard")));
    WaitForFrames(view, 5, 500);
    int frames = 0;
    QElapsedTimer clock;
    QEventLoop loop;
    // Every frame moves the world a little, as driving does, so nothing can be reused.
    QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
      ++frames;
      if (clock.elapsed() >= seconds * 1000) {
        loop.quit();
        return;
      }
      QMetaObject::invokeMethod(root, "advance", Q_ARG(QVariant, 0.15));
      view.update();
    });
    clock.start();
    const double cpuStart = ProcessCpuMs();
    view.update();
    loop.exec();
    const double cpu = ProcessCpuMs() - cpuStart;
    std::printf("frames: %d in %.2f s = %.1f fps; CPU %.1f ms per frame\n", frames,
                clock.elapsed() / 1000.0, frames * 1000.0 / clock.elapsed(), cpu / frames);
  }
  return 0;
}
