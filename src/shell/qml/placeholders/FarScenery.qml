// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {
    property int kind: 0
    Model {
        source: "#Cube"
        y: 30 / 2
        scale: Qt.vector3d(600 * 0.01, 30 * 0.01, 20 * 0.01)
        materials: PrincipledMaterial { baseColor: "#4f7a45"; roughness: 0.8 }
    }
}
