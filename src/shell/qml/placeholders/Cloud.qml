// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 3 / 2
        scale: Qt.vector3d(30 * 0.01, 3 * 0.01, 12 * 0.01)
        materials: PrincipledMaterial { baseColor: "#ffffff"; roughness: 0.8 }
    }
}
