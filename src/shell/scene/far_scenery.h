// The figures of a scenery on the horizon (FarScenery.qml): its hills and what stands at their
// feet, and the turn that keeps it facing the scene's origin, where the scooter stays. Worked out
// here; the model only lays them out.
//   kind 0  hills with a far town at their feet
//   kind 1  a forested ridge with a line of cedars
//   kind 2  pale mountains
#pragma once

#include <QObject>
#include <QQuaternion>
#include <QVariantList>
#include <QVector3D>

class TFarScenery : public QObject {
  Q_OBJECT
  // Which scenery; a kind outside 0..2 is the nearest of them.
  Q_PROPERTY(int kind READ Kind WRITE SetKind NOTIFY kindChanged)
  // Where the scenery stands in the scene and how it is turned there (its node's scenePosition and
  // sceneRotation).
  Q_PROPERTY(QVector3D place READ Place WRITE SetPlace NOTIFY facingChanged)
  Q_PROPERTY(QQuaternion turn READ Turn WRITE SetTurn NOTIFY facingChanged)
  // The turn of the node that holds the parts: the scenery's own turn undone, then toward the
  // origin.
  Q_PROPERTY(QQuaternion facing READ Facing NOTIFY facingChanged)
  // The hills, as HillGeometry takes them: [x, z, width, height, depth, colour, seed, ruggedness].
  Q_PROPERTY(QVariantList hills READ Hills NOTIFY kindChanged)
  // What stands at their feet, one list a shape, as Parts takes them:
  // [x, y, z, width, height, depth, colour].
  Q_PROPERTY(QVariantList cubes READ Cubes NOTIFY kindChanged)
  Q_PROPERTY(QVariantList cones READ Cones NOTIFY kindChanged)
  Q_PROPERTY(QVariantList cylinders READ Cylinders NOTIFY kindChanged)

 public:
  explicit TFarScenery(QObject* parent = nullptr);

  int Kind() const { return kind_; }
  void SetKind(int kind);
  QVector3D Place() const { return place_; }
  void SetPlace(const QVector3D& place);
  QQuaternion Turn() const { return turn_; }
  void SetTurn(const QQuaternion& turn);
  QQuaternion Facing() const { return facing_; }
  QVariantList Hills() const;
  QVariantList Cubes() const;
  QVariantList Cones() const;
  QVariantList Cylinders() const;

  // The facing turn for a scenery at `place` turned by `turn`.
  static QQuaternion FacingOf(const QVector3D& place, const QQuaternion& turn);

 signals:
  void kindChanged();
  void facingChanged();

 private:
  int kind_ = 0;
  QVector3D place_;
  QQuaternion turn_;
  QQuaternion facing_;
};
