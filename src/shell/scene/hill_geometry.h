// The far hills as one mesh per horizon scenery: each hill a curved slope rising from its foot to a
// ridge line that wanders like a real one, shaded by a sun fixed to the hills and paler toward the
// ridge, where more air lies between it and the rider. The colours are baked into the vertices and
// the material is unlit: the scenery always turns to face the scooter, so the hills look the same
// at every heading, and they cost a software rasteriser no lighting.
// FarScenery.qml uses it as `geometry: HillGeometry { hills: [...] }`.
#pragma once

#include <QColor>
#include <QVariantList>
#include <QVector3D>
#include <QtQuick3D/QQuick3DGeometry>
#include <vector>

class THillGeometry : public QQuick3DGeometry {
  Q_OBJECT
  // One row per hill: [x, z, width, height, depth, colour, seed, ruggedness]. x and z place the
  // middle of its foot; the slope comes toward +z by `depth`; ruggedness 0..1 from rolling to
  // craggy.
  Q_PROPERTY(QVariantList hills READ hills WRITE setHills NOTIFY hillsChanged)
  // What the ridges fade toward: the sky at the horizon.
  Q_PROPERTY(QColor haze READ haze WRITE setHaze NOTIFY hazeChanged)

 public:
  explicit THillGeometry(QQuick3DObject* parent = nullptr);

  QVariantList hills() const { return hills_; }
  void setHills(const QVariantList& hills);
  QColor haze() const { return haze_; }
  void setHaze(const QColor& haze);

  struct THill {
    float x, z, width, height, depth;
    QColor colour;
    int seed;
    float ruggedness;
  };
  struct TVertex {
    QVector3D position, normal;
    float r, g, b, a;
  };
  // The mesh of the given hills: vertices and triangles (three indices each).
  static void Build(const std::vector<THill>& hills, const QColor& haze,
                    std::vector<TVertex>& vertices, std::vector<quint32>& indices);
  // Height of the ridge of `hill` at `t` across it (0 the left foot, 1 the right).
  static float Ridge(const THill& hill, float t);

 signals:
  void hillsChanged();
  void hazeChanged();

 private:
  void Rebuild();

  QVariantList hills_;
  QColor haze_{0xd3, 0xe3, 0xef};
};
