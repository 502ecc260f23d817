// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {
    property int mode: 0
    Model {
        source: "#Cube"
        y: 0.1 / 2
        scale: Qt.vector3d(0.1 * 0.01, 0.1 * 0.01, 0.1 * 0.01)
        materials: PrincipledMaterial { baseColor: "#a01010"; roughness: 0.8 }
    }
}
