// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 5 / 2
        scale: Qt.vector3d(3 * 0.01, 5 * 0.01, 3 * 0.01)
        materials: PrincipledMaterial { baseColor: "#4a7a3a"; roughness: 0.8 }
    }
}
