// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 1.5 / 2 - 0.6
        scale: Qt.vector3d(0.8 * 0.01, 1.5 * 0.01, 1.75 * 0.01)
        materials: PrincipledMaterial { baseColor: "#7cc4b4"; roughness: 0.8 }
    }
}
