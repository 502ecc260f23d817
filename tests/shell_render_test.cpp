// The window as a rider sees it, drawn under a virtual X server and read back. Colours and regions
// are judged, never exact pixels, so that the models and pictures may change their looks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QFontMetricsF>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QQuickItem>
#include <QTest>
#include <QQuaternion>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/form.h"
#include "controls/gamepad.h"
#include "shell/scene/facade_texture.h"
#include "shell/window/main_window.h"
#include "shell/view/panel_notes.h"
#include "shell/view/pictures.h"
#include "platform/headless.h"
#include "shell/window/qt_dialogs.h"
#include "shell/settings/settings_dialog.h"
#include "support/snapshot.h"

namespace {

using Pixel = std::function<bool(QColor)>;

// Share of the pixels of `area` (window coordinates) for which `test` holds.
double Share(const QImage& image, const QRect& area, const Pixel& test) {
  int hits = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x, ++all)
      if (test(image.pixelColor(x, y))) ++hits;
  return all ? double(hits) / all : 0;
}

bool Near(QColor c, int r, int g, int b, int tolerance) {
  return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
         std::abs(c.blue() - b) <= tolerance;
}
// The view's own gray background.
bool ViewGray(QColor c) { return Near(c, 128, 128, 128, 6); }
bool WindowGray(QColor c) { return Near(c, 181, 181, 181, 6); }
int Spread(QColor c) {
  return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
}
// Asphalt: a gray of no colour, darker than the white lines.
bool Asphalt(QColor c) { return Spread(c) < 24 && c.value() > 40 && c.value() < 190; }
bool Grass(QColor c) { return c.green() > c.red() + 12 && c.green() > c.blue() + 12; }
bool Sky(QColor c) { return c.blue() > c.red() + 12 && c.blue() >= c.green(); }
bool WhiteSmoke(QColor c) { return c.red() > 225 && c.green() > 225 && c.blue() > 225; }

const QRect kView(100, 0, 600, 450);
// What the stop marking shows at least from 30 m, in pixels of the 800 x 600 window: half of what
// was measured (56 red of the sign, 4 of paint; with a 45 cm bar the paint showed none).
constexpr int kSignRedAt30m = 28, kPaintWhiteAt30m = 2;

class Window : public ::testing::Test {
 protected:
  void SetUp() override { Open("1"); }

  // A new form and window. `pictures` are the picture resources the form finds; `qtBoxes` shows
  // the form's dialogs as the program does, in Qt message boxes (else they are scripted).
  void Open(const std::string& text1, std::vector<std::string> pictures = EmbeddedPictureNames(),
            bool qtBoxes = false) {
    window.reset();
    form.reset();
    headless = std::make_unique<THeadlessPlatform>();
    resources = std::make_unique<TResources>(std::move(pictures));
    IDialogs& dialogs = qtBoxes ? static_cast<IDialogs&>(qtDialogs) : headless->Dialogs;
    platform = std::make_unique<TPlatform>(
        TPlatform{headless->Media, dialogs, headless->Application, *resources});
    form = std::make_unique<TForm1>(*platform, BuildSoundPaths(GetCurrentDir()));
    form->languageSwitch.Text = text1;
    form->FormCreate();
    window = std::make_unique<TMainWindow>(*form, viewOptions);
    window->Build();
    qtDialogs.SetOwner(window.get(), [w = window.get()](bool on) { w->Hold(on); });
    ticks = 0;
    QObject::connect(window.get(), &TMainWindow::ticked, window.get(), [this] { ++ticks; });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get())) << "the window never showed";
  }

  // How the next Open() builds its window.
  TViewOptions viewOptions;

  // Brake, engine on, brake off and `throttle` steps up, then `n` ticks of riding.
  void RideOff(int throttle, int n) {
    Press(Qt::Key_A, "a");
    Press(Qt::Key_I, "i");
    Press(Qt::Key_Z, "z");
    for (int i = 0; i < throttle; ++i) Press(Qt::Key_Up, "");
    RideOn(n);
  }
  // Lets the ride go on for `n` more ticks.
  void RideOn(int n) {
    const int until = ticks + n;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= until; }, 30000))
        << "the ticks stopped: " << ticks << " of " << until;
  }

  // The window's content after showing the form's present state.
  QImage Grab() {
    window->SyncView();
    last = window->grabWindow().convertToFormat(QImage::Format_RGB32);
    return last;
  }

  // What the window showed when a check failed, kept in the build folder to look at.
  void TearDown() override {
    if (HasFailure() && !last.isNull()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      last.save(QStringLiteral("shell_render_%1.png").arg(info->name()));
    }
  }
  QImage last;

  void Press(int qtKey, const QString& text, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(window.get(), &event);
  }

  QObject* Item(const char* name) { return window->View().ItemFor(name); }

  // The scene alone, without the start screen. Some models paint their textures a while after
  // they first show, so this waits until the picture has held still for a second and a half.
  QImage GrabScene() {
    form->startScreen.Visible = false;
    QImage previous = Grab();
    QElapsedTimer still, total;
    still.start();
    total.start();
    while (still.elapsed() < 1500 && total.elapsed() < 15000) {
      QTest::qWait(250);
      if (Grab() != previous) still.restart();
      previous = last;
    }
    return last;
  }

  TQtDialogs qtDialogs;
  std::unique_ptr<THeadlessPlatform> headless;
  std::unique_ptr<TResources> resources;
  std::unique_ptr<TPlatform> platform;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TMainWindow> window;
  int ticks = 0;  // timer events that ran the form's tick
};

// ---- the window --------------------------------------------------------------------------------
TEST_F(Window, FixedSizeCaptionAndNoMaximizeButton) {
  EXPECT_EQ(window->size(), QSize(800, 600));
  EXPECT_EQ(window->minimumSize(), QSize(800, 600)) << "the window must not be resizable";
  EXPECT_EQ(window->maximumSize(), QSize(800, 600)) << "the window must not be resizable";
  const Qt::WindowFlags flags = window->flags();
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window->title(), QStringLiteral("Torvelin_V130J")) << "caption from FormCreate";
  Open("0");
  EXPECT_EQ(window->title(), QStringLiteral("Torvelin_V130E")) << "Text1 \"0\" is English";
}

TEST_F(Window, StartScreenCoversTheWholeView) {
  const QImage image = Grab();
  EXPECT_LT(Share(image, kView, ViewGray), 0.001)
      << "the view's gray shows beside the start screen";
  EXPECT_GT(Share(image, QRect(2, 300, 60, 100), WindowGray), 0.95)
      << "the window background must be the opaque gray 181";
  // The sky-blue bands fill the layer: its corners are blue, not the 3-D scene.
  for (const QRect corner : {QRect(690, 2, 8, 8), QRect(690, 440, 8, 8), QRect(102, 440, 8, 8)})
    EXPECT_GT(Share(image, corner, Sky), 0.9)
        << "no sky-blue start screen at corner " << corner.x() << "," << corner.y();
}

TEST_F(Window, SceneShowsRoadAheadBuildingsBesideAndSkyAbove) {
  const QImage image = GrabScene();
  EXPECT_LT(Share(image, kView, ViewGray), 0.01) << "gray background shows: the scene has holes";
  EXPECT_GT(Share(image, QRect(370, 380, 60, 50), Asphalt), 0.7)
      << "no asphalt ahead of the scooter in the lower middle";
  // The nearest buildings stand left and right of the street, in front of the grass.
  const auto building = [](QColor c) { return !Grass(c) && !Sky(c) && !ViewGray(c); };
  EXPECT_GT(Share(image, QRect(110, 60, 80, 120), building), 0.7) << "no building on the left";
  EXPECT_GT(Share(image, QRect(610, 40, 80, 60), building), 0.7) << "no building on the right";
  EXPECT_GT(Share(image, QRect(385, 0, 30, 8), Sky), 0.7)
      << "no sky above the far end of the street";
  EXPECT_GT(Share(image, QRect(450, 350, 100, 80), Grass), 0.5) << "no grass beside the road";
}

// The stop marking 30, 20 and 10 m ahead of the scooter, seen from behind as a rider rides toward
// it: what the window shows of it (the pixels that change when it is hidden) holds a red sign and
// white paint that grow as it nears, and from 30 m off they are already more than a speck.
TEST_F(Window, TheStopMarkingShowsFrom30MetresOff) {
  const auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
  // Road paint, lit or blended into the asphalt at a distance: light and without colour.
  const auto white = [](QColor c) {
    return std::min({c.red(), c.green(), c.blue()}) > 165 &&
           std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) < 30;
  };
  struct Seen {
    int red = 0, white = 0;
  };
  std::vector<Seen> seen;
  for (const double metres : {30.0, 20.0, 10.0}) {
    // The scooter stands at Z -5; a scene unit is 0.926 m.
    const float z = float(-5 + metres / 0.926);
    form->stopMarking.Position.Z = z;
    form->crossStreet.Position.Z = z;
    form->stopMarking.Visible = true;
    const QImage with = GrabScene();
    form->stopMarking.Visible = false;
    const QImage without = GrabScene();
    Seen s;
    for (int y = kView.top(); y <= kView.bottom(); ++y)
      for (int x = kView.left(); x <= kView.right(); ++x) {
        const QColor a = with.pixelColor(x, y);
        if (a == without.pixelColor(x, y)) continue;
        s.red += red(a);
        s.white += white(a);
      }
    std::printf("stop marking at %.0f m: %d red, %d white pixels\n", metres, s.red, s.white);
    if (metres == 30) with.save(QStringLiteral("stop_marking_30m.png"));
    seen.push_back(s);
  }
  form->stopMarking.Visible = true;
  EXPECT_GE(seen[0].red, kSignRedAt30m) << "the sign is a speck from 30 m";
  EXPECT_GE(seen[0].white, kPaintWhiteAt30m) << "the bar and the letters are a smudge from 30 m";
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GT(seen[i].red, seen[i - 1].red) << "nearer, the sign must grow";
    EXPECT_GT(seen[i].white, seen[i - 1].white) << "nearer, the paint must grow";
  }
}

// Centre of the pixels of `area` for which `test` holds, along X.
double MeanX(const QImage& image, const QRect& area, const Pixel& test) {
  double sum = 0;
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (test(image.pixelColor(x, y))) {
        sum += x;
        ++n;
      }
  return n ? sum / n : -1;
}

TEST_F(Window, HeadingRightSwingsTheStreetToTheLeft) {
  const QRect farRoad(100, 120, 600, 60);
  const double straight = MeanX(GrabScene(), farRoad, Asphalt);
  ASSERT_GT(straight, 0) << "no road in the view";
  // As the tick turns the camera: pitch and roll off, heading, pitch back on.
  form->viewCamera.RotationAngle.SetX(0);
  form->viewCamera.RotationAngle.SetY(15);
  form->viewCamera.RotationAngle.SetX(340);
  const double turned = MeanX(Grab(), farRoad, Asphalt);
  EXPECT_LT(turned, straight - 30)
      << "turning right must swing the street to the left; " << straight << " -> " << turned;
}

TEST_F(Window, RightLeanTiltsTheScooterRight) {
  // The scooter's pixels: what changes when it and its lamps are hidden.
  auto scooterTopX = [&](float roll) {
    for (TModel3D* m : form->LampModels()) m->RotationAngle.SetZ(roll);
    form->scooterBody.RotationAngle.SetZ(roll);
    const QImage with = GrabScene();
    form->scooterBody.Visible = false;
    std::vector<bool> lamps;
    for (TModel3D* m : form->LampModels()) {
      lamps.push_back(m->Visible);
      m->Visible = false;
    }
    const QImage without = Grab();
    form->scooterBody.Visible = true;
    for (size_t i = 0; i < lamps.size(); ++i) form->LampModels()[i]->Visible = lamps[i];
    int top = -1, bottom = -1;
    for (int y = 0; y < 450; ++y)
      for (int x = 100; x < 700; ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) {
          if (top < 0) top = y;
          bottom = y;
        }
    EXPECT_GE(top, 0) << "the scooter is not in the view";
    double sum = 0;
    int n = 0;
    for (int y = top; y <= top + (bottom - top) / 3; ++y)
      for (int x = 100; x < 700; ++x)
        if (with.pixel(x, y) != without.pixel(x, y)) {
          sum += x;
          ++n;
        }
    return n ? sum / n : 0.0;
  };
  const double upright = scooterTopX(0);
  const double leaning = scooterTopX(30);  // right turns roll 10 to 70
  EXPECT_GT(leaning, upright + 4) << "a right lean must tilt the top of the scooter to the right; "
                                  << upright << " -> " << leaning;
  EXPECT_LT(scooterTopX(330), upright - 4) << "roll 330 is a left lean";
}

// ---- lettering in the town ---------------------------------------------------------------------
// A lettered face reads the right way round when the window shows its picture as painted: the
// picture's left on the rider's left and its top up. The window is sampled where each pixel of the
// picture lands in the scene (projected through the view), and the light and dark found there must
// match the picture far better than the same picture mirrored, upside down or turned half round.

// A point of a node's own frame in the scene (Qt's frame).
QVector3D ToScene(QObject* node, const QVector3D& local) {
  const auto position = node->property("scenePosition").value<QVector3D>();
  const auto rotation = node->property("sceneRotation").value<QQuaternion>();
  const auto scale = node->property("sceneScale").value<QVector3D>();
  return position + rotation.rotatedVector(local * scale);
}

QObject* FindNamedChild(QObject* parent, const char* name) {
  return parent->findChild<QObject*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
}

// Pearson correlation of two equally long series; 0 when either is flat.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double n = double(a.size());
  double ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

struct ReadingCheck {
  double asPainted, mirrored, upsideDown, turned;
};

// `at(u, v)` is the scene point where the picture's relative position (u right, v down, 0..1)
// shows; `rows` the band of the picture holding the lettering (relative, top and bottom).
ReadingCheck CompareWithPicture(const QImage& window, QObject* view, QPointF viewOrigin,
                                const QImage& picture, std::pair<double, double> rows,
                                const std::function<QVector3D(double, double)>& at) {
  const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
  const int top = int(rows.first * pic.height()),
            bottom = std::max(top + 1, int(rows.second * pic.height()));
  const int stepX = std::max(1, pic.width() / 160), stepY = std::max(1, (bottom - top) / 80);
  const auto lightness = [](QColor c) { return c.alpha() / 255.0 * c.lightnessF(); };
  std::vector<double> shown, painted, mirrored, upsideDown, turned;
  for (int y = top; y < bottom; y += stepY)
    for (int x = 0; x < pic.width(); x += stepX) {
      const double u = (x + 0.5) / pic.width(), v = (y + 0.5) / pic.height();
      QVector3D screen;
      QMetaObject::invokeMethod(view, "mapFrom3DScene", Q_RETURN_ARG(QVector3D, screen),
                                Q_ARG(QVector3D, at(u, v)));
      const QPoint p = (QPointF(screen.x(), screen.y()) + viewOrigin).toPoint();
      if (!window.valid(p)) return {0, 1, 1, 1};  // the face is not in the view at all
      shown.push_back(window.pixelColor(p).lightnessF());
      const int mx = pic.width() - 1 - x, my = top + bottom - 1 - y;
      painted.push_back(lightness(pic.pixelColor(x, y)));
      mirrored.push_back(lightness(pic.pixelColor(mx, y)));
      upsideDown.push_back(lightness(pic.pixelColor(x, my)));
      turned.push_back(lightness(pic.pixelColor(mx, my)));
    }
  return {Correlation(shown, painted), Correlation(shown, mirrored), Correlation(shown, upsideDown),
          Correlation(shown, turned)};
}

// The vertical shop sign's board as Building.qml draws it: characters stacked on the sign colour.
QImage VerticalSignPicture(const QString& text, const QColor& background, const QColor& lettering) {
  QImage image(48, 140, QImage::Format_ARGB32);
  image.fill(background);
  QPainter p(&image);
  p.setPen(QPen(background.darker(150), 3));
  p.drawRect(QRectF(1.5, 1.5, 45, 137));
  QFont font(QStringLiteral("IPAGothic"));
  font.setBold(true);
  font.setPixelSize(int(std::min(34.0, 124 / (1.25 * std::max<qsizetype>(1, text.size())))));
  p.setFont(font);
  p.setPen(lettering);
  // A column of one-character lines, each as tall as the font's line, centred on the board.
  const double line = QFontMetricsF(font).height();
  const double top = 70 - line * text.size() / 2.0;
  for (int i = 0; i < text.size(); ++i)
    p.drawText(QRectF(0, top + i * line, 48, line), Qt::AlignHCenter | Qt::AlignTop,
               text.mid(i, 1));
  return image;
}

// The mini-mart's lit pole box, as Building.qml paints each of its faces.
QImage PoleSignPicture() {
  QImage image(64, 128, QImage::Format_ARGB32);
  image.fill(QColor("#f6f6f3"));
  QPainter p(&image);
  p.fillRect(0, 10, 64, 30, QColor("#2f9a58"));
  p.fillRect(0, 40, 64, 16, QColor("#ee8a23"));
  QFont font;
  font.setPixelSize(26);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor("#2f9a58"));
  p.drawText(QRectF(0, 62, 64, 36), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("24h"));
  return image;
}

TEST_F(Window, LetteringInTheTownReadsTheRightWayRoundFromWhereARiderSeesIt) {
  QObject* view = Item("Viewport3D1")->findChild<QObject*>(QStringLiteral("sceneView"));
  ASSERT_TRUE(view);
  TModel3D* buildings[] = {&form->building2, &form->building3, &form->building4, &form->building5,
                           &form->building6, &form->building7, &form->building8, &form->building9};
  // One lettered thing at a time, near the start of the street, with nothing else of the town in
  // front of it; the camera stands where a rider on the street sees it and looks straight at it.
  const auto showOnly = [&](TModel3D* shown) {
    for (TModel3D* b : buildings) {
      b->RotationAngle.Init(0, 0, 0);
      b->Visible = b == shown;
    }
  };
  const auto aim = [&](QVector3D qtEye, float heading, float pitch) {
    form->viewCamera.Position = {qtEye.x(), -qtEye.y(), -qtEye.z()};
    form->viewCamera.RotationAngle.Init(0, 0, 0);
    form->viewCamera.RotationAngle.SetX(0);
    form->viewCamera.RotationAngle.SetY(heading);
    form->viewCamera.RotationAngle.SetX(pitch);
  };
  // Level, turned toward a point of the scene (Qt's frame); a heading of 90 looks along the form's +X.
  const auto aimAt = [&](QVector3D qtEye, QVector3D qtTarget) {
    const QVector3D d = qtTarget - qtEye;
    aim(qtEye, float(std::atan2(d.x(), -d.z()) * 180 / M_PI), 0);
  };
  struct Seen {
    std::string what;
    ReadingCheck check;
    bool leftRight = true, upDown = true;  // which ways round it is judged
  };
  std::vector<Seen> seen;
  const auto look = [&](const std::string& what, const QImage& picture,
                        std::pair<double, double> rows,
                        const std::function<QVector3D(double, double)>& at, bool leftRight = true,
                        bool upDown = true) {
    const QImage image = GrabScene();
    const QPointF origin(Item("Viewport3D1")->property("x").toDouble(),
                         Item("Viewport3D1")->property("y").toDouble());
    seen.push_back(
        {what, CompareWithPicture(image, view, origin, picture, rows, at), leftRight, upDown});
  };

  // Every building of the town with lettering: a shop sign painted over its shop front, a
  // vertical sign standing out from it or a lit pole box.
  const auto lettering = [&](TModel3D* b, const char* key) {
    return !Item(b->Name.c_str())->property("v").toMap()[key].toString().isEmpty();
  };
  int shops = 0, verticalSigns = 0, poleBoxes = 0;
  for (TModel3D* shop : buildings) {
    QObject* building = Item(shop->Name.c_str());
    const QVariantMap v = building->property("v").toMap();
    if (!lettering(shop, "flatSign")) continue;
    ++shops;
    auto* face = FindNamedChild(building, "streetFace");
    auto* painting = building->findChild<TFacadeTexture*>();
    ASSERT_TRUE(face && painting) << shop->Name << " has no painted street face";
    const double s = building->property("s").toDouble();
    const double faceX = building->property("streetFaceX").toDouble();
    const double wallH = building->property("wallH").toDouble(),
                 floorH = v["floorHeight"].toDouble();
    // The street face 3.5 from the middle of the street, 20 ahead, seen from across the street.
    shop->Position = {float(-s * 3.5 - faceX), 0, 20};
    showOnly(shop);
    aim(QVector3D(float(s * 3.5), float(floorH - 0.3), -20), float(-s * 90), 0);
    // Left from right by the lettering of the sign band, up from down by the band over the glazing
    // of the shop front below it.
    const double bandTop = (wallH - floorH) / wallH, bandBottom = (wallH - floorH + 0.55) / wallH;
    const QImage picture = painting->Paint();
    const auto at = [&](double u, double vv) {
      return ToScene(face, QVector3D(float(-50 + 100 * u), float(50 - 100 * vv), 0));
    };
    const std::string name =
        shop->Name + " shop sign (" + v["flatSign"].toString().toStdString() + ")";
    look(name, picture, {bandTop, bandBottom}, at, true, false);
    look(name + " over its shop front", picture, {bandTop, 1.0}, at, false, true);
  }

  // The vertical signs standing out from the shop fronts, read from either way along the street.
  for (TModel3D* shop : buildings) {
    if (!lettering(shop, "sign")) continue;
    ++verticalSigns;
    QObject* building = Item(shop->Name.c_str());
    const QVariantMap v = building->property("v").toMap();
    shop->Position = {0, 0, 20};
    showOnly(shop);
    GrabScene();  // the building in its place before the sign is found in the scene
    const QVector3D signAt = building->property("signAt").value<QVector3D>();
    const QVector3D sign = ToScene(building, signAt);
    const QImage picture = VerticalSignPicture(v["sign"].toString(), QColor(v["signBg"].toString()),
                                               QColor(v["signFg"].toString()));
    for (int side : {1, -1}) {
      // A rider coming along -Z (Qt) sees the face on +Z, one riding back the other.
      aim(sign + QVector3D(0, 0, side * 4.0f), side > 0 ? 0.0f : 180.0f, 0);
      look(shop->Name + " vertical sign (" + v["sign"].toString().toStdString() + ") from " +
               (side > 0 ? "ahead" : "behind"),
           picture, {0, 1}, [&, side](double u, double vv) {
             const QVector3D corner(float(side * (-50 + 100 * u) * 0.0085),
                                    float((50 - 100 * vv) * 0.0255), side * 0.075f);
             return ToScene(building, signAt + corner);
           });
    }
  }

  // The mini-mart's lit pole box: "24h" on the faces along the street.
  for (TModel3D* mart : buildings) {
    QObject* building = Item(mart->Name.c_str());
    if (building->property("v").toMap()["ground"].toString() != u"mart") continue;
    ++poleBoxes;
    mart->Position = {0, 0, 20};
    showOnly(mart);
    GrabScene();
    auto* box = FindNamedChild(building, "poleSign");
    ASSERT_TRUE(box);
    const float street = float(building->property("s").toDouble());
    for (int side : {1, -1}) {
      // From behind, the utility pole at the street corner stands in line: a step aside.
      const QVector3D centre = ToScene(box, QVector3D(0, 0, side * 50.0f));
      aimAt(centre + QVector3D(side > 0 ? 0 : -street * 1.5f, 0, side * 4.0f), centre);
      look(mart->Name + " pole box from " + (side > 0 ? "ahead" : "behind"), PoleSignPicture(),
           {62.0 / 128, 92.0 / 128}, [&, side](double u, double vv) {
             return ToScene(
                 box, QVector3D(float(side * (-50 + 100 * u)), float(50 - 100 * vv), side * 50.0f));
           });
    }
  }
  // The town as Building.qml describes it: four painted shop signs, three vertical ones, one pole
  // box; fewer would mean the check lost sight of some.
  EXPECT_EQ(shops, 4);
  EXPECT_EQ(verticalSigns, 3);
  EXPECT_EQ(poleBoxes, 1);

  // 止まれ on the road, seen by a rider riding toward it.
  {
    showOnly(nullptr);
    auto* paint = FindNamedChild(Item("Model3D11"), "stopPaint");
    ASSERT_TRUE(paint);
    GrabScene();
    const QVector3D middle = ToScene(paint, QVector3D(0, 0, 0));
    aim(middle + QVector3D(0, 2.5f, 6), 0, 340);
    look("stop marking on the road", QImage(QStringLiteral(":/pictures/StopMarking.png")), {0, 1},
         [&](double u, double vv) {
           return ToScene(paint, QVector3D(float(-50 + 100 * u), float(50 - 100 * vv), 0));
         });
  }

  for (const Seen& s : seen) {
    const ReadingCheck& c = s.check;
    EXPECT_GT(c.asPainted, 0.4) << s.what << ": the window does not show its picture (correlation "
                                << c.asPainted << ")";
    const double otherWay =
        std::max({s.leftRight ? c.mirrored : -1.0, s.upDown ? c.upsideDown : -1.0,
                  s.leftRight && s.upDown ? c.turned : -1.0});
    EXPECT_GT(c.asPainted, otherWay + 0.05)
        << s.what << " does not read the right way round: it matches its picture " << c.asPainted
        << ", mirrored " << c.mirrored << ", upside down " << c.upsideDown << ", turned half round "
        << c.turned;
  }
}

// ---- the far hills ------------------------------------------------------------------------------
// The hills on the horizon, seen from the open fields: the window with and without one scenery, the
// pixels that differ being that scenery. Its skyline must rise and fall in several peaks and saddles
// (a ball or a cone gives one smooth arc each), and its slopes must be shaded, not a few flat fills.
struct Skyline {
  int peaks = 0;            // tops standing at least 3 px above the saddles on either side
  int columns = 0;          // columns the scenery shows in
  double commonest = 1;     // share of the slopes' pixels in their commonest colour
  int lightnessSpread = 0;  // between the 10th and the 90th percentile of the slopes' lightness
};

Skyline SkylineOf(const QImage& with, const QImage& without, const QRect& area) {
  const auto differs = [&](int x, int y) {
    const QColor a = with.pixelColor(x, y), b = without.pixelColor(x, y);
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) >
           12;
  };
  Skyline s;
  std::vector<int> top(area.width(), -1);
  std::map<QRgb, int> colours;
  std::vector<int> lightness;
  for (int x = area.left(); x <= area.right(); ++x) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
      if (!differs(x, y)) continue;
      if (top[x - area.left()] < 0) top[x - area.left()] = y;
      // The slopes: a little below the skyline, away from its anti-aliased edge.
      if (y > top[x - area.left()] + 3 && differs(x, y - 3) && differs(x, y + 1)) {
        ++colours[with.pixel(x, y)];
        lightness.push_back(with.pixelColor(x, y).lightness());
      }
    }
  }
  // A top's prominence: how far the skyline drops on each side before it rises above the top
  // again (or ends), the lesser of the two. Anti-aliasing wobbles a smooth arc by a pixel or so.
  std::vector<int> skyline;
  for (int y : top)
    if (y >= 0) skyline.push_back(y);
  s.columns = int(skyline.size());
  const int n = int(skyline.size());
  for (int i = 1; i + 1 < n; ++i) {
    if (skyline[i] > skyline[i - 1] || skyline[i - 1] == skyline[i]) continue;  // first of a top
    int end = i;
    while (end + 1 < n && skyline[end + 1] == skyline[i]) ++end;
    if (end + 1 < n && skyline[end + 1] < skyline[i]) continue;  // still rising: no top
    int leftDrop = 0, rightDrop = 0;
    for (int j = i - 1; j >= 0 && skyline[j] >= skyline[i]; --j)
      leftDrop = std::max(leftDrop, skyline[j] - skyline[i]);
    for (int j = end + 1; j < n && skyline[j] >= skyline[i]; ++j)
      rightDrop = std::max(rightDrop, skyline[j] - skyline[i]);
    if (std::min(leftDrop, rightDrop) >= 3) ++s.peaks;
  }
  if (!lightness.empty()) {
    int most = 0;
    for (const auto& [colour, n] : colours) most = std::max(most, n);
    s.commonest = double(most) / lightness.size();
    std::sort(lightness.begin(), lightness.end());
    s.lightnessSpread = lightness[lightness.size() * 9 / 10] - lightness[lightness.size() / 10];
  }
  return s;
}

TEST_F(Window, FarHillsAreShadedAndRiseAndFallAlongTheSkylineAtEveryHeading) {
  // Out in the fields: nothing of the town, the trees or the scooter in front of the horizon.
  for (TModel3D* m :
       {&form->scooterBody, &form->building2, &form->building3, &form->building4, &form->building5,
        &form->building6, &form->building7, &form->building8, &form->building9, &form->conifer1,
        &form->conifer2, &form->broadleaf1, &form->broadleaf2, &form->keiCar, &form->policeman})
    m->Visible = false;
  for (TModel3D* m : form->LampModels()) m->Visible = false;
  struct Case {
    TModel3D* scenery;
    float heading;
    float distance;  // as the world has moved it; the scooter stays at the origin
    const char* what;
  } const cases[] = {{&form->farSceneryAhead, 0, 450, "hills ahead"},
                     {&form->farForest, 90, 500, "forested ridge to the right"},
                     {&form->farSceneryBehind, 180, 500, "hills behind"},
                     {&form->farHills, 270, 450, "mountains to the left"},
                     {&form->farSceneryAhead, 0, 250, "hills ahead, ridden closer"},
                     {&form->farHills, 270, 700, "mountains to the left, ridden away"}};
  for (const Case& c : cases) {
    const double a = c.heading * M_PI / 180;
    c.scenery->Position = {float(c.distance * std::sin(a)), 0, float(c.distance * std::cos(a))};
    form->viewCamera.Position = {0, -2, 0};
    form->viewCamera.RotationAngle.Init(0, 0, 0);
    form->viewCamera.RotationAngle.SetY(c.heading);
    const QImage with = GrabScene();
    c.scenery->Visible = false;
    const QImage without = GrabScene();
    c.scenery->Visible = true;
    const Skyline s = SkylineOf(with, without, kView);
    EXPECT_GT(s.columns, 300) << c.what << ": the scenery is not in the view";
    EXPECT_GE(s.peaks, 5) << c.what << ": the skyline has " << s.peaks
                          << " tops: smooth arcs of balls and cones, not hills";
    EXPECT_LT(s.commonest, 0.2) << c.what << ": " << s.commonest * 100
                                << " % of the slopes in one colour: flat fills, not shaded hills";
    EXPECT_GE(s.lightnessSpread, 10)
        << c.what << ": the slopes' lightness spans only " << s.lightnessSpread;
  }
}

// ---- what the panel tells beyond the form ---------------------------------------------------------
const QRect kSoundSymbol(742, 512, 40, 40);

TEST_F(Window, SoundSymbolShowsOnOffNoDeviceAndTheHorn) {
  const auto dark = [](QColor c) { return c.value() < 70; };
  const auto green = [](QColor c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 20; };
  const auto red = [](QColor c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
  const auto amber = [](QColor c) {
    return c.red() > 200 && c.green() > 100 && c.green() < 190 && c.blue() < 80;
  };
  bool device = true;
  viewOptions.soundDeviceAnswers = [&device] { return device; };
  struct Case {
    const char* what;
    bool device;
    std::vector<std::pair<int, QString>> keys;
    bool body, waves, crossed, horn;
  } const cases[] = {
      // what                    device keys                                        body   waves  crossed horn
      {"sound off (at start)", true, {}, true, false, true, false},
      {"sound on", true, {{Qt::Key_V, "v"}}, true, true, false, false},
      {"sound on, no device", false, {{Qt::Key_V, "v"}}, false, false, true, false},
      {"horn sounding",
       true,
       {{Qt::Key_A, "a"}, {Qt::Key_I, "i"}, {Qt::Key_V, "v"}, {Qt::Key_H, "h"}},
       true,
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    device = c.device;
    Open("0");
    for (const auto& [key, text] : c.keys) Press(key, text);
    Grab();
    QTest::qWait(300);  // the symbol paints itself with the next frame
    const QImage image = Grab();
    EXPECT_EQ(Share(image, kSoundSymbol, dark) > 0.08, c.body)
        << c.what << ": the speaker's solid body";
    EXPECT_EQ(Share(image, kSoundSymbol, green) > 0.02, c.waves) << c.what << ": green sound waves";
    EXPECT_EQ(Share(image, kSoundSymbol, red) > 0.02, c.crossed)
        << c.what << ": the red cross or stroke";
    EXPECT_EQ(Share(image, kSoundSymbol, amber) > 0.02, c.horn)
        << c.what << ": the horn's amber waves";
    const QString tip =
        Item("Image10")
            ? window->rootObject()->findChild<QObject*>("soundSymbol")->property("tip").toString()
            : "";
    EXPECT_EQ(tip.contains("Horn"), c.horn) << c.what << ": the tooltip says " << tip.toStdString();
  }
}

TEST_F(Window, StartLineAndTooltipsSpeakTheLanguageOfTheMoment) {
  struct Case {
    const char* name;  // the item hovered
    QPoint at;         // inside it
    const char* english;
    const char* japanese;
  } const instruments[] = {
      {"Image10", {450, 515}, "Speedometer: 0 km/h", "速度計：0 km/h"},
      {"Image7", {700, 560}, "Ignition: OFF", "イグニッション：OFF"},
      {"Image5", {600, 560}, "Compass: heading 0° (N)", "方位計：0°（北）"},
      {"Image6", {338, 560}, "Attitude: upright", "姿勢計：直立"},
      {"Image8", {226, 560}, "Headlight: low beam", "前照灯：ロービーム"},
      {"Image9", {114, 560}, "Speed warning lamp: off", "速度警告灯：消灯"},
      {"soundSymbol", {762, 532}, "Sound: off", "サウンド：オフ"},
  };
  for (const bool english : {true, false}) {
    Open(english ? "0" : "1");
    // The newcomer's line on the start screen, in a light box between the mission and the manual.
    QObject* hint = window->rootObject()->findChild<QObject*>("newcomerHint");
    ASSERT_TRUE(hint) << "no newcomer line on the start screen";
    const THintKeys keys = HintKeys(TKeyMap());
    EXPECT_EQ(hint->property("text").toString().toStdString(), NewcomerHint(english, keys));
    EXPECT_FALSE(hint->property("truncated").toBool())
        << "the newcomer line does not fit its box: " << NewcomerHint(english, keys);
    // Under the mission, what the stop marking asks; over the manual line, the keys F1 does not
    // list. Both whole, in the language of the moment.
    const struct {
      const char* name;
      std::string text;
    } notes[] = {{"stopHint", StopNote(english)}, {"moreKeys", MoreKeysLine(english, keys)}};
    for (const auto& note : notes) {
      QObject* item = window->rootObject()->findChild<QObject*>(note.name);
      ASSERT_TRUE(item) << "no " << note.name << " on the start screen";
      EXPECT_EQ(item->property("text").toString().toStdString(), note.text);
      EXPECT_FALSE(item->property("truncated").toBool()) << note.name << " is cut: " << note.text;
    }
    EXPECT_NE(StopNote(english).find("止まれ"), std::string::npos);
    for (const char* key : {"F3", "F4", "F5", "F11", "Pause/Esc", "m ", "r ", "w "})
      EXPECT_NE(MoreKeysLine(english, keys).find(key), std::string::npos) << key;
    const QImage start = Grab();
    const auto ink = [](QColor c) { return c.blue() > c.red() + 30 && c.value() < 110; };
    EXPECT_GT(Share(start, QRect(130, 322, 540, 20), ink), 0.05)
        << "the newcomer line does not show";
    for (const Case& c : instruments) {
      QObject* item = c.name == std::string("soundSymbol")
                          ? window->rootObject()->findChild<QObject*>(c.name)
                          : Item(c.name);
      ASSERT_TRUE(item) << c.name;
      const std::string expected = english ? c.english : c.japanese;
      const std::string tip = item->property("tip").toString().toStdString();
      EXPECT_EQ(tip.rfind(expected, 0), 0u) << c.name << "'s tooltip: " << tip;
      // Hovered, the tooltip comes up by the pointer after a short delay.
      QTest::mouseMove(window.get(), QPoint(5, 300));
      QTest::qWait(100);
      const QImage before = Grab();
      QTest::mouseMove(window.get(), c.at);
      QTest::qWait(900);
      const QImage after = Grab();
      int changed = 0;
      const QRect around(c.at.x() - 250, c.at.y() - 120, 500, 120);
      for (int y = std::max(0, around.top()); y < std::min(600, around.bottom()); ++y)
        for (int x = std::max(0, around.left()); x < std::min(800, around.right()); ++x)
          if (before.pixel(x, y) != after.pixel(x, y)) ++changed;
      EXPECT_GT(changed, 1500) << c.name << ": no tooltip came up over it";
    }
  }
}

// ---- the panel ---------------------------------------------------------------------------------
TEST_F(Window, NeedlesPointWhereTheirAngleSays) {
  // Over a hidden dial the white-smoke needle stands out against the window gray.
  form->speedometerDial.Visible = false;
  form->leverNeedle.Visible = false;  // the lever needle hangs down from just below
  const QPoint pivot(449, 529);       // speedNeedle: 409 + 80 * 0.5, 528 + 50 * 0.02
  struct Case {
    float angle;
    QPoint direction;
    const char* name;
  } const cases[] = {
      {0, {-1, 0}, "left"}, {90, {0, -1}, "up"}, {180, {1, 0}, "right"}, {270, {0, 1}, "down"}};
  for (const Case& c : cases) {
    form->speedNeedle.RotationAngle = c.angle;
    const QImage image = Grab();
    for (const Case& d : cases) {
      int bright = 0;
      for (int step = 8; step <= 34; ++step)
        if (WhiteSmoke(image.pixelColor(pivot + d.direction * step))) ++bright;
      if (&d == &c)
        EXPECT_GE(bright, 24) << "at " << c.angle << " the needle should point " << d.name;
      else
        EXPECT_LE(bright, 2) << "at " << c.angle << " the needle must not point " << d.name;
    }
  }
}

TEST_F(Window, MirrorViewMovesTheViewAndShowsTheMasks) {
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  Press(Qt::Key_1, "1");
  EXPECT_DOUBLE_EQ(Item("Viewport3D1")->property("x").toDouble(), -200);
  EXPECT_TRUE(Item("Image1")->property("visible").toBool()) << "the mirror mask must show";
  EXPECT_DOUBLE_EQ(Item("Image4")->property("x").toDouble(), 0);
  const QImage image = Grab();
  EXPECT_GT(Share(image, QRect(450, 50, 200, 300), [](QColor c) { return c.value() < 30; }), 0.95)
      << "the right half of the left mirror view must be masked black";
  EXPECT_GT(Share(image, QRect(5, 50, 90, 300), WindowGray), 0.95) << "no gray strip on the left";
}

// ---- keys and mouse ----------------------------------------------------------------------------
TEST_F(Window, KeysReachTheFormAsCodesAndCharacters) {
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "I", false, Qt::ShiftModifier);
  EXPECT_FALSE(form->gbIgnition) << "'I' (Shift) must not start the engine";
  Press(Qt::Key_Shift, "");
  Press(Qt::Key_I, "i");
  EXPECT_TRUE(form->gbIgnition) << "'i' with the brake applied starts the engine";
  EXPECT_TRUE(window->TickTimer().isActive()) << "the tick timer must follow Timer1";
  EXPECT_FALSE(Item("Layer3D1")->property("visible").toBool())
      << "the start screen must go at once, without waiting for a tick";
  Press(Qt::Key_Z, "z");
  Press(Qt::Key_Up, "");
  EXPECT_EQ(form->giAcceleration, 1) << "the up arrow goes by key code 38";
}

TEST_F(Window, EveryAutoRepeatIsOnePress) {
  Press(Qt::Key_A, "a");
  Press(Qt::Key_A, "a", true);
  Press(Qt::Key_A, "a", true);
  EXPECT_EQ(form->giBrake, 3) << "auto-repeated key events were dropped";
}

TEST_F(Window, TickRunsEveryHundredMillisecondsOnlyWhileTimer1IsOn) {
  std::vector<double> times;  // ms
  QElapsedTimer clock;
  clock.start();
  QObject::connect(window.get(), &TMainWindow::ticked, window.get(),
                   [&] { times.push_back(clock.nsecsElapsed() / 1e6); });
  Press(Qt::Key_A, "a");
  Press(Qt::Key_I, "i");
  Press(Qt::Key_Z, "z");
  for (int i = 0; i < 6; ++i) Press(Qt::Key_Up, "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return times.size() >= 12; }, 30000))
      << "no tick ran while Timer1 was on";
  // A late tick now and then on a busy machine moves the median little; the rate itself does.
  std::vector<double> gaps;
  for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
  std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
  const double median = gaps[gaps.size() / 2];
  EXPECT_GE(median, 90) << "the ticks come faster than Timer1's 100 ms";
  EXPECT_LE(median, 130) << "the ticks come slower than Timer1's 100 ms";
  EXPECT_GT(form->gdAcceleration, 0) << "the ticks did not move the scooter";
  EXPECT_EQ(Item("Line5")->property("rotation").toDouble(), form->speedNeedle.RotationAngle)
      << "the view must follow each tick";
  // As Stop_Drive does it inside a tick: the next timer event finds tickTimer off and stops for
  // good.
  form->tickTimer.Enabled = false;
  const double speed = form->gdAcceleration;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->TickTimer().isActive(); }, 5000))
      << "the tick timer runs on with Timer1 off";
  EXPECT_EQ(form->gdAcceleration, speed) << "a tick ran with Timer1 off";
}

// Whether two values the view holds are the same, as far as floats can tell. An orientation and
// its negation are one orientation.
bool SameShown(const QVariant& a, const QVariant& b) {
  if (a.typeId() != b.typeId()) return false;
  switch (a.typeId()) {
    case QMetaType::QVector3D:
      return (a.value<QVector3D>() - b.value<QVector3D>()).length() < 1e-3f;
    case QMetaType::QQuaternion: {
      const QQuaternion p = a.value<QQuaternion>(), q = b.value<QQuaternion>();
      return std::abs(QQuaternion::dotProduct(p, q)) > 1 - 1e-5f;
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return std::abs(a.toDouble() - b.toDouble()) < 1e-4;
    default:
      return a == b;
  }
}

std::string Text(const QVariant& v) {
  if (v.typeId() == QMetaType::QVector3D) {
    const QVector3D p = v.value<QVector3D>();
    return QStringLiteral("(%1, %2, %3)").arg(p.x()).arg(p.y()).arg(p.z()).toStdString();
  }
  if (v.typeId() == QMetaType::QQuaternion) {
    const QQuaternion q = v.value<QQuaternion>();
    return QStringLiteral("(%1; %2, %3, %4)")
        .arg(q.scalar())
        .arg(q.x())
        .arg(q.y())
        .arg(q.z())
        .toStdString();
  }
  return v.toString().toStdString();
}

// The form's state as the view must show it: Qt's scene has Y up and looks along -Z.
QVariant QtPosition(const TObject3D& o) {
  return QVector3D(o.Position.X, -o.Position.Y, -o.Position.Z);
}
QVariant QtRotation(const TObject3D& o) {
  const TQuaternion& q = o.RotationAngle.Orientation();
  return QQuaternion(float(q.W), float(q.X), float(-q.Y), float(-q.Z));
}

TEST_F(Window, AfterAShortRideEveryKindOfControlShowsTheFormsState) {
  struct Row {
    const char* item;
    const char* property;
    std::function<QVariant(TForm1&)> expected;
    bool ridden;  // whether the ride below changes it (else the view kept it all along)
  };
  const Row rows[] = {
      {"Model3D1", "rotation", [](TForm1& f) { return QtRotation(f.scooterBody); }, true},
      {"Model3D1", "position", [](TForm1& f) { return QtPosition(f.scooterBody); }, false},
      {"Model3D2", "position", [](TForm1& f) { return QtPosition(f.building2); }, true},
      {"Camera1", "rotation", [](TForm1& f) { return QtRotation(f.viewCamera); }, true},
      {"Image8", "source",
       [](TForm1& f) { return QVariant(QUrl(PictureUrl(f.headlightIndicator.Bitmap))); }, true},
      {"Image5", "rotation",
       [](TForm1& f) { return QVariant(double(f.compassCard.RotationAngle)); }, true},
      {"Label1", "text",
       [](TForm1& f) { return QVariant(QString::fromStdString(f.statusLine.Text)); }, true},
      {"Label1", "visible", [](TForm1& f) { return QVariant(f.statusLine.Visible); }, false},
      {"Label6", "text",
       [](TForm1& f) { return QVariant(QString::fromStdString(f.readoutHandle.Text)); }, true},
      {"Label6", "visible", [](TForm1& f) { return QVariant(f.readoutHandle.Visible); }, false},
      {"Layer3D1", "visible", [](TForm1& f) { return QVariant(f.startScreen.Visible); }, true},
      {"Line5", "rotation", [](TForm1& f) { return QVariant(double(f.speedNeedle.RotationAngle)); },
       true},
      {"RadioButton1", "checked", [](TForm1& f) { return QVariant(f.missionTestDrive.IsChecked); },
       true},
      {"RadioButton2", "checked", [](TForm1& f) { return QVariant(f.missionRealDrive.IsChecked); },
       true},
  };
  std::vector<QVariant> before;
  for (const Row& r : rows) before.push_back(Item(r.item)->property(r.property));

  // Real Drive by mouse, off at throttle 3, high beam, left signal, one step left.
  auto* radio = qobject_cast<QQuickItem*>(Item("RadioButton2"));
  QTest::mouseClick(window.get(), Qt::LeftButton, {},
                    radio->mapToScene(QPointF(10, radio->height() / 2)).toPoint());
  RideOff(3, 10);
  Press(Qt::Key_L, "l");
  Press(Qt::Key_S, "s");
  Press(Qt::Key_Left, "");
  RideOn(5);
  ASSERT_EQ(form->giHandle, 34) << "the ride did not steer: the rows below would prove little";

  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    const QVariant shown = Item(r.item)->property(r.property);
    const QVariant expected = r.expected(*form);
    EXPECT_TRUE(SameShown(shown, expected))
        << r.item << "." << r.property << " shows " << Text(shown) << ", the form holds "
        << Text(expected) << ": the view did not follow the form";
    if (r.ridden) {
      EXPECT_FALSE(SameShown(shown, before[i]))
          << r.item << "." << r.property << " still shows " << Text(shown)
          << " after the ride: it was never written";
    }
  }
}

TEST_F(Window, MissionChoiceByMouseWithoutTakingTheKeys) {
  auto centreOf = [&](const char* name) {
    auto* item = qobject_cast<QQuickItem*>(Item(name));
    return item->mapToScene(QPointF(10, item->height() / 2)).toPoint();
  };
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf("RadioButton2"));
  EXPECT_TRUE(form->missionRealDrive.IsChecked) << "a click must reach the form's radio button";
  EXPECT_FALSE(form->missionTestDrive.IsChecked) << "only one choice of the group may be checked";
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, centreOf("RadioButton3"));
  EXPECT_FALSE(form->missionThird.IsChecked) << "the third choice is disabled";
  EXPECT_TRUE(form->missionRealDrive.IsChecked);
  Press(Qt::Key_A, "a");
  EXPECT_EQ(form->giBrake, 1) << "after a click the keys must still reach the form";
  Press(Qt::Key_I, "i");
  EXPECT_EQ(form->MissionMode, 1) << "the engine start reads the mission chosen by mouse";
}

// ---- dialogs ------------------------------------------------------------------------------------
// What a modal message box showed, and the button pressed on it.
struct Box {
  QString title, text;
  QMessageBox::StandardButtons buttons;
  bool modal = false;
  QStringList buttonTexts;  // as the box shows them, left to right
};

// Waits for the next modal message box, notes what it shows and presses `answer` on it.
void Answer(Box& seen, QMessageBox::StandardButton answer) {
  auto* poll = new QTimer;
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, [poll, &seen, answer] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = {box->windowTitle(), box->text(), box->standardButtons(), box->isModal(), {}};
    for (QAbstractButton* b : box->buttons()) seen.buttonTexts << b->text();
    seen.buttonTexts.sort();
    // Stopped at once: its deletion waits for the event loop it was made in, and meanwhile it
    // would answer the next box too.
    poll->stop();
    box->button(answer)->click();
    poll->deleteLater();
  });
  poll->start();
}

TEST_F(Window, DialogsAreModalMessageBoxesWithTheirButtons) {
  TQtDialogs dialogs;
  dialogs.SetOwner(window.get());
  Box seen;
  Answer(seen, QMessageBox::Ok);
  dialogs.ShowMessage("F1 : key list");
  EXPECT_EQ(seen.text, QStringLiteral("F1 : key list"));
  EXPECT_EQ(seen.buttons, QMessageBox::Ok) << "a message has one OK button";
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(seen.title, window->title()) << "the box should carry the window's caption";

  Answer(seen, QMessageBox::Yes);
  EXPECT_TRUE(dialogs.ConfirmYesNo("Quit?")) << "Yes must answer true";
  EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
  Answer(seen, QMessageBox::No);
  EXPECT_FALSE(dialogs.ConfirmYesNo("Quit?")) << "No must answer false";
}

// The quit question in Japanese has Qt's own buttons in Japanese (from Qt's translations), and
// back in English they read as Qt gives them; the answers stay what they were.
TEST_F(Window, TheQuitBoxsButtonsSpeakTheLanguageOfTheMoment) {
  Open("1", EmbeddedPictureNames(), /*qtBoxes=*/true);
  bool english = false;
  qtDialogs.SetLanguage([&english] { return english; });
  const struct {
    bool english;
    QMessageBox::StandardButton answer;
    bool quits;
    QStringList texts;  // sorted
  } cases[] = {
      {false, QMessageBox::Yes, true, {"いいえ(&N)", "はい(&Y)"}},
      {false, QMessageBox::No, false, {"いいえ(&N)", "はい(&Y)"}},
      {true, QMessageBox::Yes, true, {"&No", "&Yes"}},
  };
  for (const auto& c : cases) {
    english = c.english;
    Box seen;
    Answer(seen, c.answer);
    EXPECT_EQ(qtDialogs.ConfirmYesNo("quit?"), c.quits);
    EXPECT_EQ(seen.buttonTexts, c.texts) << seen.buttonTexts.join(" | ").toStdString();
  }
  // The program's own quit key brings the same box.
  english = false;
  Box seen;
  Answer(seen, QMessageBox::No);
  Press(Qt::Key_Q, "q");
  EXPECT_EQ(seen.buttonTexts, QStringList({"いいえ(&N)", "はい(&Y)"}))
      << seen.buttonTexts.join(" | ").toStdString();
  EXPECT_FALSE(seen.text.isEmpty()) << "q asks before it quits";
  qtDialogs.SetLanguage({});
  FollowQtLanguage(true);
}

// The settings over the window on this 1280 x 1024 screen offer no window larger than it, and a
// size kept from a larger screen is shown as the largest that fits.
TEST_F(Window, TheSettingsOfferOnlyTheWindowSizesThatFitTheScreen) {
  const QSize screen = ScreenPixels(window.get());
  ASSERT_EQ(screen, QSize(1280, 1024)) << "run under xvfb-run -s '-screen 0 1280x1024x24'";
  TSettings s;
  s.language = "en";
  s.windowSize = "2";
  QStringList offered;
  QString shown;
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box) << "no settings box";
    auto* size = box->findChild<QComboBox*>("windowSize");
    for (int i = 0; i < size->count(); ++i) offered << size->itemText(i);
    shown = size->currentText();
    box->reject();
  });
  EXPECT_FALSE(EditSettings(
      window.get(), true, s, [](const TSettings&) {}, screen));
  EXPECT_EQ(offered, QStringList({"800 × 600", "1200 × 900", "Full screen (F11)"}));
  EXPECT_EQ(shown, "1200 × 900");
  EXPECT_EQ(s.windowSize, "2") << "cancelled, the setting stays";
}

// Calls `watch` with the modal message box open at the moment, every 20 ms, until it returns
// true (it is done). Polls belong to `owner` and go with it.
void WatchBoxes(QObject* owner, std::function<bool(QMessageBox*)> watch) {
  auto* poll = new QTimer(owner);
  poll->setInterval(20);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, watch] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && watch(box)) {
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

TEST_F(Window, AnErrorInAHandlerShowsABoxPausesTheTicksAndTheRideGoesOn) {
  // Without the high-beam picture the 'l' key's handler throws in the middle of the ride.
  std::vector<std::string> pictures = EmbeddedPictureNames();
  pictures.erase(std::remove(pictures.begin(), pictures.end(), "PngImage_light_h"), pictures.end());
  Open("0", pictures);
  RideOff(2, 5);
  int timerEvents = 0;
  QObject::connect(&window->TickTimer(), &QTimer::timeout, window.get(), [&] { ++timerEvents; });

  // The box stays open for four tick intervals. Any further box is counted and closed at once,
  // so that a box stacked on the first cannot hang the test.
  std::vector<QMessageBox*> boxes;
  Box seen;
  int ticksWhileOpen = -1, timerEventsWhileOpen = 0;
  int ticksAtOpen = 0, timerEventsAtOpen = 0;
  QElapsedTimer open;
  WatchBoxes(window.get(), [&](QMessageBox* box) {
    if (std::find(boxes.begin(), boxes.end(), box) == boxes.end()) {
      boxes.push_back(box);
      if (boxes.size() > 1) {
        box->button(QMessageBox::Ok)->click();
        return false;
      }
      seen = {box->windowTitle(), box->text(), box->standardButtons(), box->isModal(), {}};
      ticksAtOpen = ticks;
      timerEventsAtOpen = timerEvents;
      open.start();
    }
    if (open.elapsed() < 4 * form->tickTimer.Interval) return false;
    ticksWhileOpen = ticks - ticksAtOpen;
    timerEventsWhileOpen = timerEvents - timerEventsAtOpen;
    box->button(QMessageBox::Ok)->click();
    return false;  // watches on for boxes that should not come
  });
  Press(Qt::Key_L, "l");  // returns when the box is answered
  ASSERT_EQ(boxes.size(), 1u) << "the error must show in exactly one box";
  EXPECT_TRUE(seen.text.contains("PngImage_light_h"))
      << "the box must say what went wrong; it says " << seen.text.toStdString();
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_TRUE(seen.modal);
  EXPECT_EQ(ticksWhileOpen, 0) << "the ride ticked on behind the error box ("
                               << timerEventsWhileOpen << " timer events while it was open)";

  // After OK the ride goes on where it was.
  const float buildingZ = form->building2.Position.Z;
  RideOn(5);
  EXPECT_TRUE(window->TickTimer().isActive());
  EXPECT_NE(form->building2.Position.Z, buildingZ) << "the town stood still after the error";
  Press(Qt::Key_Up, "");
  EXPECT_EQ(form->giAcceleration, 3) << "the keys must still reach the form after the error";
}

TEST_F(Window, DialogKeysDuringARideShowTheirBoxHoldTheRideAndItGoesOnAfter) {
  Open("0", EmbeddedPictureNames(), /*qtBoxes=*/true);
  RideOff(3, 5);
  const struct {
    int key;
    QString text;
    const char* name;
    std::string shows;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton answer;
  } cases[] = {
      {Qt::Key_F1, "", "F1", JoinLines(KeyListLines(true)), QMessageBox::Ok, QMessageBox::Ok},
      {Qt::Key_Q, "q", "q answered No", "Do you want to quit?", QMessageBox::Yes | QMessageBox::No,
       QMessageBox::No},
  };
  for (const auto& c : cases) {
    Box seen;
    int boxes = 0;
    int ticksAtOpen = 0, ticksWhileOpen = -1;
    QElapsedTimer open;
    // Each box stays open for four tick intervals: the ride holds meanwhile.
    WatchBoxes(window.get(), [&](QMessageBox* box) {
      if (!open.isValid()) {
        ++boxes;
        seen = {box->windowTitle(), box->text(), box->standardButtons(), box->isModal(), {}};
        ticksAtOpen = ticks;
        open.start();
      }
      if (open.elapsed() < 4 * form->tickTimer.Interval) return false;
      ticksWhileOpen = ticks - ticksAtOpen;
      box->button(c.answer)->click();
      return true;
    });
    const std::string status = form->statusLine.Text;
    Press(c.key, c.text);  // returns when the box is answered
    ASSERT_EQ(boxes, 1) << c.name << ": no box showed";
    EXPECT_EQ(seen.text.toStdString(), c.shows) << c.name;
    EXPECT_EQ(seen.buttons, c.buttons) << c.name;
    EXPECT_EQ(seen.title, window->title()) << c.name << ": the box carries the window's caption";
    EXPECT_FALSE(headless->Application.Terminated) << c.name << ": the program must go on";
    EXPECT_EQ(form->statusLine.Text, status) << c.name << ": a dialog writes no status";
    EXPECT_EQ(ticksWhileOpen, 0) << c.name << ": the ride went on behind the box";
    const float buildingZ = form->building2.Position.Z;
    RideOn(3);
    EXPECT_NE(form->building2.Position.Z, buildingZ)
        << c.name << ": the ride stopped after the box";
  }
}

TEST_F(Window, PauseOrEscHoldsTheRideAndTheSameKeyGoesOnExactlyThere) {
  const struct {
    const char* text1;
    int key;
    const char* shows;
  } cases[] = {
      {"0", Qt::Key_Pause, "Paused"},
      {"1", Qt::Key_Escape, "一時停止中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shows);
    Open(c.text1);
    RideOff(3, 3);
    std::vector<bool> held;
    QObject::connect(window.get(), &TMainWindow::heldChanged, window.get(),
                     [&](bool h) { held.push_back(h); });
    QObject* overlay = window->rootObject()->findChild<QObject*>(QStringLiteral("pauseOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->property("visible").toBool());

    Press(c.key, "");
    EXPECT_TRUE(window->Paused());
    EXPECT_TRUE(overlay->property("visible").toBool());
    EXPECT_EQ(overlay->property("text").toString(), QString::fromUtf8(c.shows));
    EXPECT_EQ(held, std::vector<bool>{true}) << "the sound is told to hold";
    const int ticksAtPause = ticks;
    const float buildingZ = form->building2.Position.Z;
    const std::string atPause = Snapshot(*form);
    // The ride's keys do nothing while paused; F1 still shows its box and the pause stays.
    Press(Qt::Key_Up, "");
    Press(Qt::Key_I, "i");
    Press(Qt::Key_L, "l");
    EXPECT_EQ(form->giAcceleration, 3);
    EXPECT_FALSE(form->gbHeadLightH);
    QTest::qWait(4 * form->tickTimer.Interval);
    EXPECT_EQ(ticks, ticksAtPause) << "ticked while paused";
    EXPECT_EQ(form->building2.Position.Z, buildingZ);
    Press(Qt::Key_F1, "");
    EXPECT_EQ(headless->Dialogs.Shown.size(), 1u) << "F1 works while paused";
    EXPECT_TRUE(window->Paused());
    EXPECT_EQ(Snapshot(*form), atPause) << "the pause changed the ride's state";

    Press(c.key, "");
    EXPECT_FALSE(window->Paused());
    EXPECT_FALSE(overlay->property("visible").toBool());
    EXPECT_EQ(held, (std::vector<bool>{true, false}));
    RideOn(3);
    EXPECT_NE(form->building2.Position.Z, buildingZ) << "the ride did not go on";
    Press(Qt::Key_Up, "");
    EXPECT_EQ(form->giAcceleration, 4) << "the keys work again";
  }
}

TEST_F(Window, TheMissionIsChosenWithoutTheMouseOnTheStartScreenOnly) {
  // By key and by the pad's button alike; the disabled third choice is skipped.
  const std::function<void(TMainWindow&)> choosers[] = {
      [this](TMainWindow&) { Press(Qt::Key_M, "m"); },
      [](TMainWindow& w) { w.PadPress(kMissionKeyCode, 0); },
  };
  for (const auto& choose : choosers) {
    Open("0");
    choose(*window);
    EXPECT_TRUE(form->missionRealDrive.IsChecked);
    EXPECT_FALSE(form->missionTestDrive.IsChecked);
    EXPECT_TRUE(Item("RadioButton2")->property("checked").toBool()) << "the view shows the choice";
    choose(*window);
    EXPECT_TRUE(form->missionTestDrive.IsChecked) << "round past the disabled choice";
    EXPECT_FALSE(form->missionThird.IsChecked);
    choose(*window);
    RideOff(1, 2);
    EXPECT_EQ(form->MissionMode, 1) << "the engine start reads the chosen mission";
    choose(*window);
    EXPECT_TRUE(form->missionRealDrive.IsChecked) << "the choice stays put once riding";
  }
}

TEST_F(Window, FullScreenScalesTheWholeLayoutWithBarsAndComesBack) {
  RideOff(2, 3);
  window->SetFullScreen(true);
  const QSize screen = window->screen()->geometry().size();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == screen; }, 5000))
      << "the window is " << window->width() << " x " << window->height();
  auto* root = qobject_cast<QQuickItem*>(window->rootObject());
  const double scale = std::min(screen.width() / 800.0, screen.height() / 600.0);
  EXPECT_DOUBLE_EQ(root->scale(), scale);
  // The layout keeps its proportions: what is left over is the same on both sides.
  const QRectF layout = root->mapRectToScene(QRectF(0, 0, 800, 600));
  EXPECT_NEAR(layout.left(), screen.width() - layout.right(), 1);
  EXPECT_NEAR(layout.top(), screen.height() - layout.bottom(), 1);
  EXPECT_NEAR(layout.width() / layout.height(), 800.0 / 600.0, 0.01);
  // The view shows inside the layout, scaled, and the bars show the window's gray.
  QTest::qWait(500);
  const QImage picture = Grab();
  const QRectF view =
      qobject_cast<QQuickItem*>(Item("Viewport3D1"))
          ->mapRectToScene(QRectF(0, 0, form->viewport.Width, form->viewport.Height));
  EXPECT_NEAR(view.width(), form->viewport.Width * scale, 1);
  EXPECT_NE(picture.pixel(view.center().toPoint()), qRgb(181, 181, 181)) << "no view in the middle";
  if (layout.top() >= 2) {
    EXPECT_EQ(picture.pixel(screen.width() / 2, 0), qRgb(181, 181, 181)) << "the bar above";
  }
  if (layout.left() >= 2) {
    EXPECT_EQ(picture.pixel(0, screen.height() / 2), qRgb(181, 181, 181)) << "the bar at the side";
  }

  window->SetFullScreen(false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(800, 600); }, 5000));
  EXPECT_DOUBLE_EQ(root->scale(), 1);
  EXPECT_EQ(root->position(), QPointF(0, 0));
  RideOn(2);
}

TEST_F(Window, TheRidersOwnKeysGiveTheCommandsAndTheOldKeysNoLonger) {
  TKeyMap keys;
  keys.Set(TCommand::BrakeUp, {0, "e"});
  keys.Set(TCommand::Beam, {0, "b"});
  keys.Set(TCommand::Pause, {0, "p"});
  window->SetKeys(keys);
  EXPECT_EQ(form->rideKeyNames.brakeUp, "e") << "F1's list names the new key";
  EXPECT_EQ(form->rideKeyNames.beam, "b");
  Press(Qt::Key_A, "a");
  EXPECT_EQ(form->giBrake, 0) << "'a' no longer brakes";
  Press(Qt::Key_E, "e");
  EXPECT_EQ(form->giBrake, 1);
  Press(Qt::Key_I, "i");
  ASSERT_TRUE(form->gbIgnition);
  Press(Qt::Key_L, "l");
  EXPECT_FALSE(form->gbHeadLightH);
  Press(Qt::Key_B, "b");
  EXPECT_TRUE(form->gbHeadLightH);
  Press(Qt::Key_Pause, "");
  EXPECT_FALSE(window->Paused()) << "the Pause key gave its command away";
  Press(Qt::Key_P, "p");
  EXPECT_TRUE(window->Paused());
  Press(Qt::Key_Escape, "");
  EXPECT_FALSE(window->Paused()) << "Esc pauses and goes on whatever key the pause has";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
