#include "shell/scene/far_scenery.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// About 500 from the scooter, some 1000 wide and up to 150 high. Heights are above the ground;
// every part stands on the near side of the scenery's middle, so that the sky backdrop, which can
// pass right through this spot, always stays behind them.
struct THillRow {
  double x, z, width, height, depth;
  const char* colour;
  int seed;
  double ruggedness;
};
struct TPartRow {
  enum TShape { Cube, Cone, Cylinder } shape;
  double x, y, z, width, height, depth;
  const char* colour;
};
struct TKind {
  std::vector<THillRow> hills;
  std::vector<TPartRow> parts;
};

const TKind& KindOf(int kind) {
  static const TKind kinds[] = {
      // Hills, and a town of pale blocks and a chimney in front of them.
      {{{-260, 5, 640, 68, 30, "#9fb5ab", 11, 0.35},
        {230, 7, 700, 54, 30, "#98b0a4", 12, 0.3},
        {-20, 0, 1150, 36, 14, "#b2c4c4", 13, 0.25},
        {60, 26, 520, 24, 20, "#86a08f", 14, 0.4}},
       {{TPartRow::Cube, -150, 9, 60, 26, 18, 8, "#d7d9d8"},
        {TPartRow::Cube, -122, 14, 62, 18, 28, 8, "#c8ccce"},
        {TPartRow::Cube, -95, 7, 60, 30, 14, 8, "#dedcd5"},
        {TPartRow::Cube, -40, 11, 62, 22, 22, 8, "#cfd2d3"},
        {TPartRow::Cube, 20, 6, 60, 34, 12, 8, "#d9d6cf"},
        {TPartRow::Cube, 58, 16, 62, 14, 32, 8, "#c4c9cc"},
        {TPartRow::Cube, 110, 8, 60, 28, 16, 8, "#dcdad3"},
        {TPartRow::Cylinder, 82, 28, 62, 2.5, 56, 2.5, "#c98a80"}}},
      // A forested ridge, and a serrated line of cedars along its foot.
      {{{-200, 5, 760, 62, 30, "#56755c", 21, 0.5},
        {260, 10, 640, 50, 30, "#4e6d55", 22, 0.5},
        {0, 30, 1100, 24, 20, "#45644b", 23, 0.4}},
       {{TPartRow::Cone, -330, 0, 60, 34, 40, 6, "#405f47"},
        {TPartRow::Cone, -250, 0, 60, 40, 52, 6, "#3d5b44"},
        {TPartRow::Cone, -165, 0, 60, 30, 36, 6, "#42624a"},
        {TPartRow::Cone, -90, 0, 60, 36, 48, 6, "#3d5b44"},
        {TPartRow::Cone, 5, 0, 60, 32, 40, 6, "#405f47"},
        {TPartRow::Cone, 95, 0, 60, 42, 54, 6, "#3b5942"},
        {TPartRow::Cone, 190, 0, 60, 30, 38, 6, "#42624a"},
        {TPartRow::Cone, 285, 0, 60, 38, 46, 6, "#3d5b44"}}},
      // Pale mountains, layered paler with distance, and nothing at their feet.
      {{{-180, 0, 560, 150, 14, "#b9c7d4", 31, 0.7},
        {240, 0, 620, 120, 14, "#bfcbd8", 32, 0.65},
        {-10, 15, 1100, 42, 20, "#abbbc8", 33, 0.4},
        {330, 20, 500, 36, 20, "#a2b4c0", 34, 0.45},
        {-360, 25, 420, 31, 20, "#9db0bb", 35, 0.45}},
       {}},
  };
  return kinds[std::clamp(kind, 0, static_cast<int>(std::size(kinds)) - 1)];
}

QVariantList PartsOf(int kind, TPartRow::TShape shape) {
  QVariantList rows;
  for (const TPartRow& p : KindOf(kind).parts)
    if (p.shape == shape)
      rows.push_back(
          QVariantList{p.x, p.y, p.z, p.width, p.height, p.depth, QString::fromLatin1(p.colour)});
  return rows;
}

}  // namespace

TFarScenery::TFarScenery(QObject* parent) : QObject(parent), facing_(FacingOf(place_, turn_)) {}

QQuaternion TFarScenery::FacingOf(const QVector3D& place, const QQuaternion& turn) {
  const double towardOrigin = std::atan2(-double(place.x()), -double(place.z()));
  const double half = towardOrigin / 2;
  return turn.conjugated() * QQuaternion(float(std::cos(half)), 0, float(std::sin(half)), 0);
}

void TFarScenery::SetKind(int kind) {
  if (kind == kind_) return;
  kind_ = kind;
  emit kindChanged();
}

void TFarScenery::SetPlace(const QVector3D& place) {
  if (place == place_) return;
  place_ = place;
  facing_ = FacingOf(place_, turn_);
  emit facingChanged();
}

void TFarScenery::SetTurn(const QQuaternion& turn) {
  if (turn == turn_) return;
  turn_ = turn;
  facing_ = FacingOf(place_, turn_);
  emit facingChanged();
}

QVariantList TFarScenery::Hills() const {
  QVariantList rows;
  for (const THillRow& h : KindOf(kind_).hills)
    rows.push_back(QVariantList{h.x, h.z, h.width, h.height, h.depth, QString::fromLatin1(h.colour),
                                h.seed, h.ruggedness});
  return rows;
}

QVariantList TFarScenery::Cubes() const { return PartsOf(kind_, TPartRow::Cube); }
QVariantList TFarScenery::Cones() const { return PartsOf(kind_, TPartRow::Cone); }
QVariantList TFarScenery::Cylinders() const { return PartsOf(kind_, TPartRow::Cylinder); }
