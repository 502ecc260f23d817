#include "shell/scene/facade_texture.h"

#include "shell/scene/hill_geometry.h"
#include "shell/scene/far_scenery.h"

#include <QFont>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QtQml/qqml.h>
#include <algorithm>
#include <cmath>

namespace {

// A repeatable "random" number in [0, 1) for detail `i` of the face seeded with `seed`, so each
// building keeps its own curtains and goods from one start to the next.
double Random(int seed, double i) {
  const double x = std::sin((seed * 97 + i) * 12.9898) * 43758.5453;
  return x - std::floor(x);
}

QColor Darker(const QColor& c, double factor) { return c.darker(int(std::lround(factor * 100))); }
QColor Lighter(const QColor& c, double factor) { return c.lighter(int(std::lround(factor * 100))); }

QColor WithOpacity(QColor c, double opacity) {
  c.setAlphaF(c.alphaF() * opacity);
  return c;
}

void Fill(QPainter& p, double x, double y, double w, double h, const QColor& c) {
  if (w > 0 && h > 0) p.fillRect(QRectF(x, y, w, h), c);
}

// Top to bottom through the given stops.
void FillGradient(QPainter& p, const QRectF& r,
                  std::initializer_list<std::pair<double, QColor>> stops) {
  if (r.width() <= 0 || r.height() <= 0) return;
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  for (const auto& [at, colour] : stops) g.setColorAt(at, colour);
  p.fillRect(r, g);
}

}  // namespace

TFacadeTexture::TFacadeTexture(QQuick3DObject* parent) : QQuick3DTextureData(parent) {
  // A face is a wall: nothing shows through it, so the scene draws it as opaque.
  setHasTransparency(false);
  setFormat(Format::RGBA8);
  ScheduleRepaint();
}

void TFacadeTexture::ScheduleRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Repaint(); }, Qt::QueuedConnection);
}

void TFacadeTexture::Repaint() {
  repaintPending_ = false;
  // Texture data starts at the bottom row (v = 0 at the foot of the face), while the painting
  // starts at the top: uploaded as painted, every face stood on its head and its shop sign read
  // upside down from the street.
  const QImage image = Paint().convertToFormat(QImage::Format_RGBA8888).mirrored(false, true);
  setSize(image.size());
  setTextureData(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
}

struct TFacadeTexture::TFace {
  double ppu = 0, floorHeight = 0;
  int width = 1, height = 1;
  int groundColumns = 0;
  double u(double units) const { return units * ppu; }
  // Pixel y of the top of storey `f` (0 = ground floor); y grows downward.
  double FloorTop(int f) const { return height - u((f + 1) * floorHeight); }
};

TFacadeTexture::TFace TFacadeTexture::Face() const {
  TFace face;
  face.ppu = ppu_;
  face.floorHeight = floorHeight_;
  face.width = std::max(1, int(std::lround(wide_ * ppu_)));
  face.height = std::max(1, int(std::lround(high_ * ppu_)));
  face.groundColumns = groundColumns_ < 0 ? columns_ : groundColumns_;
  return face;
}

QImage TFacadeTexture::Paint() const {
  const TFace face = Face();
  QImage image(face.width, face.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(wall_);
  QPainter p(&image);

  // Fine tile joints of an apartment block's cladding.
  if (tiles_)
    for (int i = 0; i < face.height / 6; ++i) Fill(p, 0, i * 6, face.width, 1, Darker(wall_, 1.06));
  if (lowerWood_) PaintWoodenGround(p, face);
  PaintStoreyLines(p, face);
  PaintUpperStoreys(p, face);
  // Plain windows (a side wall) or a house: windows with a sliding lattice entrance.
  if (ground_ == u"windows" || ground_ == u"house" || ground_ == u"apartment")
    PaintGroundWindows(p, face);
  if (ground_ == u"house" || ground_ == u"apartment") PaintEntrance(p, face);
  if (ground_ == u"shop" || ground_ == u"mart") PaintShopFront(p, face);
  // Colour bands across the top of the ground floor (a shop's brand stripes).
  const double groundTop = face.FloorTop(0);
  if (band_.alpha() > 0) Fill(p, 0, groundTop - face.u(0.35), face.width, face.u(0.2), band_);
  if (band2_.alpha() > 0) Fill(p, 0, groundTop - face.u(0.15), face.width, face.u(0.15), band2_);
  p.end();
  return image;
}

// Vertical boards of a wooden ground floor.
void TFacadeTexture::PaintWoodenGround(QPainter& p, const TFace& face) const {
  const int width = face.width;
  const double y = face.FloorTop(0), h = face.u(floorHeight_);
  Fill(p, 0, y, width, h, QColor(0x6a, 0x4a, 0x32));
  for (int i = 0; i < int(std::ceil(width / 9.0)); ++i) {
    Fill(p, i * 9, y, 9, h, i % 2 ? QColor(0x66, 0x47, 0x30) : QColor(0x6d, 0x4c, 0x34));
    Fill(p, i * 9, y, 1, h, QColor(0x57, 0x3c, 0x28));
  }
}

// The storey lines, and the parapet or eave band above the top storey.
void TFacadeTexture::PaintStoreyLines(QPainter& p, const TFace& face) const {
  for (int i = 0; i < floors_ - 1; ++i)
    Fill(p, 0, face.FloorTop(i) - 2, face.width, 3, Darker(wall_, 1.15));
  const double parapetHeight = face.FloorTop(floors_ - 1);
  if (parapetHeight > 0) {
    const QColor parapet = Darker(wall_, 1.12);
    Fill(p, 0, 0, face.width, parapetHeight, parapet);
    Fill(p, 0, parapetHeight - 3, face.width, 3, Darker(parapet, 1.2));
  }
}

// A sliding window: two panes in a frame, a curtain drawn in some of them.
void TFacadeTexture::PaintWindow(QPainter& p, int n, double x, double y, double w, double h) const {
  static const QColor kCurtains[] = {QColor(0xef, 0xe6, 0xd2), QColor(0xd9, 0xe4, 0xe8),
                                     QColor(0xf0, 0xd9, 0xcf), QColor(0xe6, 0xe1, 0xc8)};
  Fill(p, x, y, w, h, frame_);
  FillGradient(p, QRectF(x + 2, y + 2, w - 4, h - 4),
               {{0.0, Lighter(glass_, 1.35)}, {0.55, glass_}, {1.0, Darker(glass_, 1.5)}});
  if (Random(seed_, n) < 0.55) {
    const double cx = Random(seed_, n + 50) < 0.5 ? x + 2 : x + w / 2;
    Fill(p, cx, y + 2, w / 2 - 2, h - 4,
         WithOpacity(kCurtains[int(Random(seed_, n + 9) * 4)], 0.9));
  }
  Fill(p, x + w / 2 - 1, y, 2, h, frame_);
}

// Upper storeys: evenly spaced windows, with balcony railings in front where asked.
void TFacadeTexture::PaintUpperStoreys(QPainter& p, const TFace& face) const {
  const int width = face.width;
  for (int f = 1; f < floors_; ++f) {
    const double top = face.FloorTop(f);
    for (int c = 0; c < columns_; ++c) {
      const double w = face.u(1.7), h = face.u(1.35);
      PaintWindow(p, f * 10 + c, (c + 0.5) * width / columns_ - w / 2, top + face.u(0.75), w, h);
    }
    if (railings_) {
      const double y = top + face.u(floorHeight_) - face.u(1.05), h = face.u(1.0);
      QImage rail(width, int(std::ceil(h)), QImage::Format_ARGB32_Premultiplied);
      rail.fill(QColor(0xd6, 0xda, 0xdd));
      QPainter r(&rail);
      for (int i = 0; i < int(std::ceil(width / 6.0)); ++i)
        Fill(r, i * 6, 0, 1, h, QColor(0x9a, 0xa1, 0xa6));
      Fill(r, 0, 0, width, 3, QColor(0x8c, 0x93, 0x98));
      r.end();
      p.setOpacity(0.85);
      p.drawImage(QPointF(0, y), rail);
      p.setOpacity(1.0);
    }
  }
}

// The ground floor's windows; a house or a block of flats leaves the middle one for its door.
void TFacadeTexture::PaintGroundWindows(QPainter& p, const TFace& face) const {
  const int groundColumns = face.groundColumns;
  for (int c = 0; c < groundColumns; ++c) {
    const bool isDoor = ground_ != u"windows" && c == groundColumns / 2;
    if (isDoor) continue;
    const double w = face.u(1.7), h = face.u(1.25);
    PaintWindow(p, c, (c + 0.5) * face.width / groundColumns - w / 2,
                face.FloorTop(0) + face.u(0.8), w, h);
  }
}

// The entrance: a lattice door for a house, a glazed door for flats.
void TFacadeTexture::PaintEntrance(QPainter& p, const TFace& face) const {
  const int groundColumns = face.groundColumns;
  const bool house = ground_ == u"house";
  const double w = face.u(1.8), h = face.u(2.1);
  // NOLINTNEXTLINE(bugprone-integer-division): the door stands in a whole column, the middle one
  const double x = (groundColumns / 2 + 0.5) * face.width / groundColumns - w / 2;
  const double y = face.FloorTop(0) + face.u(floorHeight_) - h;
  Fill(p, x, y, w, h, frame_);
  const int columns = house ? 6 : 2, cells = house ? 6 * 7 : 2;
  const double cw = house ? (face.u(1.8) - 16) / 6 : (face.u(1.8) - 8) / 2;
  const double ch = house ? (face.u(2.1) - 18) / 7 : face.u(2.1) - 6;
  const QColor colour = house ? QColor(0xe9, 0xe2, 0xcf) : Darker(glass_, 1.2);
  for (int i = 0; i < cells; ++i)
    // NOLINTNEXTLINE(bugprone-integer-division): the cell's row, a whole number
    Fill(p, x + 3 + (i % columns) * (cw + 2), y + 3 + (i / columns) * (ch + 2), cw, ch, colour);
}

// A shop front: sign band, glazing with goods on shelves, a glass door in the middle.
void TFacadeTexture::PaintShopFront(QPainter& p, const TFace& face) const {
  const double groundTop = face.FloorTop(0), groundHeight = face.u(floorHeight_);
  const double ox = face.u(0.25), oy = groundTop + face.u(0.55);
  const double ow = face.width - face.u(0.5), oh = groundHeight - face.u(0.55);
  Fill(p, ox, oy, ow, oh, frame_);
  const QRectF glazing(ox + 3, oy + 3, ow - 6, oh - 3);
  FillGradient(p, glazing, {{0.0, Lighter(glass_, 1.5)}, {1.0, Darker(glass_, 1.6)}});
  PaintGoods(p, face, glazing);
  // Mullions and the door.
  for (int k = 1; k <= 3; ++k) Fill(p, ox + k * ow / 4 - 1, oy, 3, oh, frame_);
  const double dx = ox + ow / 2 - face.u(0.7), dw = face.u(1.4), dy = oy + face.u(0.3),
               dh = oh - face.u(0.3);
  Fill(p, dx, dy, dw, dh, frame_);
  Fill(p, dx + 3, dy + 3, dw - 6, dh - 3, Darker(glass_, 1.3));
  Fill(p, dx + dw / 2 - 1, dy, 2, dh, frame_);
  PaintSignBand(p, face);
}

// Shelves of goods behind the glass, each row standing on its tallest item's foot.
void TFacadeTexture::PaintGoods(QPainter& p, const TFace& face, const QRectF& glazing) const {
  static const QColor kGoods[] = {QColor(0xd9, 0x53, 0x4f), QColor(0xf0, 0xad, 0x4e),
                                  QColor(0x5b, 0xc0, 0xde), QColor(0xf7, 0xf3, 0xe8),
                                  QColor(0x6f, 0xb3, 0x6b), QColor(0xe8, 0xd3, 0x6a)};
  const int items = int(std::floor((face.width - 20) / 9.0));
  for (int shelf = 0; shelf < 3; ++shelf) {
    const auto itemHeight = [&](int i) {
      return face.u(0.3) * (0.6 + Random(seed_, i + 30 * shelf) * 0.4);
    };
    double rowHeight = 0;
    for (int i = 0; i < items; ++i) rowHeight = std::max(rowHeight, itemHeight(i));
    const double rowTop = glazing.top() + glazing.height() * (0.3 + 0.22 * shelf);
    for (int i = 0; i < items; ++i) {
      const double h = itemHeight(i);
      Fill(p, glazing.left() + 4 + i * 9, rowTop + rowHeight - h, 7, h,
           WithOpacity(kGoods[int(Random(seed_, i * 3 + shelf) * 6)], 0.8));
    }
  }
}

// The sign band over the glazing: the shop's name on it, or the frame's colour without one.
void TFacadeTexture::PaintSignBand(QPainter& p, const TFace& face) const {
  const QRectF band(0, face.FloorTop(0), face.width, face.u(0.55));
  Fill(p, band.x(), band.y(), band.width(), band.height(), flatSign_.isEmpty() ? frame_ : signBg_);
  if (flatSign_.isEmpty()) return;
  QFont font(QStringLiteral("IPAGothic"));
  font.setBold(true);
  font.setPixelSize(std::max(1, int(std::lround(band.height() * 0.72))));
  p.setFont(font);
  p.setPen(signFg_);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.drawText(band, Qt::AlignCenter, flatSign_);
}

void RegisterSceneTypes() {
  static const bool once = [] {
    qmlRegisterType<TFacadeTexture>("Torvelin.Scene", 1, 0, "FacadeTexture");
    qmlRegisterType<THillGeometry>("Torvelin.Scene", 1, 0, "HillGeometry");
    qmlRegisterType<TFarScenery>("Torvelin.Scene", 1, 0, "FarSceneryFigures");
    return true;
  }();
  (void)once;
}
