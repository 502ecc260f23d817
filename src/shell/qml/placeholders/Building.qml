// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {
    property int variant: 0
    property int streetSide: 1
    Model {
        source: "#Cube"
        y: 9.36 / 2
        scale: Qt.vector3d(17.8 * 0.01, 9.36 * 0.01, 9.36 * 0.01)
        materials: PrincipledMaterial { baseColor: "#c8b89a"; roughness: 0.8 }
    }
}
