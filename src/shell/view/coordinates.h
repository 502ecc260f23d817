// The one place where the simulator's scene frame meets Qt Quick 3D's.
//
// The simulator: X right, Y down, Z ahead (the driving direction at start).
// Qt Quick 3D:   X right, Y up, and a camera looks along its -Z.
// So a point (x, y, z) is (x, -y, -z) in Qt, and a turn by t about an axis n is a turn by t about
// the mapped axis (nx, -ny, -nz): the quaternion (w, x, y, z) becomes (w, x, -y, -z). A heading to
// the right (system +Y) is a negative turn about Qt's +Y, a roll to the right (system +Z) a
// negative turn about Qt's +Z; pitch keeps its sign. Models and cameras face system +Z, which is
// Qt -Z: the way Qt's cameras and lights look anyway.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include "platform/components.h"

inline QVector3D ToQtPosition(const TPoint3D& p) { return QVector3D(p.X, -p.Y, -p.Z); }

inline QQuaternion ToQtRotation(const TQuaternion& q) {
  return QQuaternion(static_cast<float>(q.W), static_cast<float>(q.X), static_cast<float>(-q.Y),
                     static_cast<float>(-q.Z));
}
