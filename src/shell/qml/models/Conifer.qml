import QtQuick
import QtQuick3D

// A Japanese cedar: a straight trunk on the ground at the origin (the 1 x 1 footprint that
// collisions use) under a stack of dark green cones, 8.6 high.
Node {
    Part { source: "meshes/cylinder.mesh"; position: Qt.vector3d(0, 1.1, 0); size: Qt.vector3d(0.42, 2.2, 0.42)
        color: "#5a3f2c"; roughness: 0.9 }
    Parts {
        source: "#Cone"
        roughness: 0.9
        rows: [
            [0, 1.4, 0, 3.6, 3.2, 3.6, "#2c5632"],
            [0, 3.1, 0, 3.0, 2.9, 3.0, "#2f5c35", 0, 30, 0],
            [0, 4.7, 0, 2.3, 2.5, 2.3, "#336339", 0, 60, 0],
            [0, 6.2, 0, 1.5, 2.4, 1.5, "#386a3e"]
        ]
    }
}
