import QtQuick
import QtQuick3D

// A police officer standing at attention, 1.75 tall, feet at the origin. The scene keeps him
// hidden; he is here so the scene holds every figure it names.
Node {
    readonly property color navy: "#1f2a44"
    Part { position: Qt.vector3d(-0.1, 0.43, 0); size: Qt.vector3d(0.15, 0.86, 0.18); color: parent.navy }
    Part { position: Qt.vector3d(0.1, 0.43, 0); size: Qt.vector3d(0.15, 0.86, 0.18); color: parent.navy }
    Part { position: Qt.vector3d(0, 1.15, 0); size: Qt.vector3d(0.44, 0.6, 0.24); color: "#5f7fa8" }
    Part { position: Qt.vector3d(-0.27, 1.12, 0); size: Qt.vector3d(0.1, 0.58, 0.12); color: "#5f7fa8" }
    Part { position: Qt.vector3d(0.27, 1.12, 0); size: Qt.vector3d(0.1, 0.58, 0.12); color: "#5f7fa8" }
    Part { source: "meshes/sphere.mesh"; position: Qt.vector3d(0, 1.56, 0); size: Qt.vector3d(0.22, 0.25, 0.23)
        color: "#e3bd9a" }
    Part { source: "meshes/cylinder.mesh"; position: Qt.vector3d(0, 1.7, 0); size: Qt.vector3d(0.25, 0.1, 0.27)
        color: parent.navy }
    Part { position: Qt.vector3d(0, 1.66, -0.13); size: Qt.vector3d(0.2, 0.02, 0.08); color: "#111111" }
}
