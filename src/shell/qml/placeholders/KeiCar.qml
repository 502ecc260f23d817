// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 1.65 / 2 - 1.3
        scale: Qt.vector3d(1.475 * 0.01, 1.65 * 0.01, 3.4 * 0.01)
        materials: PrincipledMaterial { baseColor: "#e8e4dc"; roughness: 0.8 }
    }
}
