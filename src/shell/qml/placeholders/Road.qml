// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 0.01 / 2
        scale: Qt.vector3d(3 * 0.01, 0.01 * 0.01, 500 * 0.01)
        materials: PrincipledMaterial { baseColor: "#55585c"; roughness: 0.8 }
    }
}
