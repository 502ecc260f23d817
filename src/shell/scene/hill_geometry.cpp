#include "shell/scene/hill_geometry.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kColumns = 160;  // across each hill: four or more to the shortest wave
constexpr int kRows = 6;       // from the ridge down to the foot

// A repeatable phase in [0, 2 pi) for wave `i` of a hill seeded with `seed`.
float Phase(int seed, int i) {
  const double x = std::sin((seed * 131 + i * 17) * 12.9898) * 43758.5453;
  return float((x - std::floor(x)) * 2 * kPi);
}

QVector3D Mix(const QVector3D& a, const QVector3D& b, float t) { return a + (b - a) * t; }

}  // namespace

THillGeometry::THillGeometry(QQuick3DObject* parent) : QQuick3DGeometry(parent) { Rebuild(); }

void THillGeometry::setHills(const QVariantList& hills) {
  if (hills_ == hills) return;
  hills_ = hills;
  Rebuild();
  emit hillsChanged();
}

void THillGeometry::setHaze(const QColor& haze) {
  if (haze_ == haze) return;
  haze_ = haze;
  Rebuild();
  emit hazeChanged();
}

float THillGeometry::Ridge(const THill& hill, float t) {
  // A broad swell, steeper for craggy hills, with a few waves of shorter and shorter length on
  // it: shoulders, saddles and knolls instead of the clean arc of a ball.
  const float swell = std::pow(std::sin(kPi * t), 0.6f + 0.5f * hill.ruggedness);
  float waves = 0, weight = 0.5f;
  for (int i = 0; i < 5; ++i) {
    const float cycles = 2.0f * std::pow(2.1f, float(i)) + 0.5f * i;
    waves += weight * std::sin(2 * kPi * cycles * t + Phase(hill.seed, i));
    weight *= 0.62f;
  }
  const float amplitude = 0.16f + 0.14f * hill.ruggedness;
  return hill.height * swell * std::clamp(1 + amplitude * waves, 0.3f, 1.6f);
}

void THillGeometry::Build(const std::vector<THill>& hills, const QColor& haze,
                          std::vector<TVertex>& vertices, std::vector<quint32>& indices) {
  // The sun stands high on the left and a little in front, as it does for the town at the start.
  const QVector3D sun = QVector3D(-0.55f, 0.7f, 0.45f).normalized();
  const QVector3D hazeColour(haze.redF(), haze.greenF(), haze.blueF());
  for (const THill& hill : hills) {
    const quint32 first = quint32(vertices.size());
    // Points of the slope: column c across, row r from the ridge (0) to the foot (kRows). The
    // slope bulges toward +z at its foot, as a hill's flank comes toward the one looking at it.
    const auto point = [&](int c, int r) {
      const float t = float(c) / kColumns, down = float(r) / kRows;
      const float ridge = Ridge(hill, t);
      const float y =
          ridge * (1 - down) - (r == kRows ? 2.0f : 0.0f);  // the foot a little underground
      const float z = hill.z + hill.depth * std::sqrt(std::max(0.0f, 1 - (1 - down) * (1 - down))) *
                                   std::sqrt(std::max(0.05f, std::sin(kPi * t)));
      return QVector3D(hill.x + (t - 0.5f) * hill.width, y, z);
    };
    const QVector3D base(hill.colour.redF(), hill.colour.greenF(), hill.colour.blueF());
    for (int r = 0; r <= kRows; ++r)
      for (int c = 0; c <= kColumns; ++c) {
        const QVector3D p = point(c, r);
        const QVector3D across = point(std::min(c + 1, kColumns), r) - point(std::max(c - 1, 0), r);
        const QVector3D down = point(c, std::min(r + 1, kRows)) - point(c, std::max(r - 1, 0));
        QVector3D normal = QVector3D::crossProduct(down, across).normalized();
        if (normal.z() < 0) normal = -normal;
        // Lit and shaded flanks, a little darker toward the foot where the slopes face away from
        // the open sky, and the air's haze over the upper slopes.
        const float light = 0.5f + 0.45f * std::max(0.0f, QVector3D::dotProduct(normal, sun));
        const float foot = 1 - 0.12f * float(r) / kRows;
        const float hazeShare =
            0.3f * (1 - float(r) / kRows) * (p.y() / std::max(1.0f, hill.height));
        const QVector3D colour =
            Mix(base * light * foot, hazeColour, std::clamp(hazeShare, 0.0f, 0.6f));
        // Vertex colours are taken as linear light, the colours above are as seen on screen.
        const auto linear = [](float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 2.2f); };
        vertices.push_back(
            {p, normal, linear(colour.x()), linear(colour.y()), linear(colour.z()), 1.0f});
      }
    const auto at = [&](int c, int r) { return first + quint32(r * (kColumns + 1) + c); };
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        indices.insert(indices.end(), {at(c, r), at(c, r + 1), at(c + 1, r)});
        indices.insert(indices.end(), {at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
      }
  }
}

void THillGeometry::Rebuild() {
  std::vector<THill> hills;
  for (const QVariant& row : hills_) {
    const QVariantList f = row.toList();
    if (f.size() < 8) continue;
    hills.push_back({f[0].toFloat(), f[1].toFloat(), f[2].toFloat(), f[3].toFloat(), f[4].toFloat(),
                     QColor(f[5].toString()), f[6].toInt(), f[7].toFloat()});
  }
  std::vector<TVertex> vertices;
  std::vector<quint32> indices;
  Build(hills, haze_, vertices, indices);

  clear();
  setPrimitiveType(PrimitiveType::Triangles);
  setStride(sizeof(TVertex));
  addAttribute(Attribute::PositionSemantic, offsetof(TVertex, position), Attribute::F32Type);
  addAttribute(Attribute::NormalSemantic, offsetof(TVertex, normal), Attribute::F32Type);
  addAttribute(Attribute::ColorSemantic, offsetof(TVertex, r), Attribute::F32Type);
  addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
  setVertexData(QByteArray(reinterpret_cast<const char*>(vertices.data()),
                           qsizetype(vertices.size() * sizeof(TVertex))));
  setIndexData(QByteArray(reinterpret_cast<const char*>(indices.data()),
                          qsizetype(indices.size() * sizeof(quint32))));
  QVector3D low(0, 0, 0), high(0, 0, 0);
  for (size_t i = 0; i < vertices.size(); ++i) {
    const QVector3D& p = vertices[i].position;
    if (i == 0) low = high = p;
    low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
    high =
        QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
  }
  setBounds(low, high);
  update();
}
