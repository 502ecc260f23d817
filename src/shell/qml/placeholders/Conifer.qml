// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 6 / 2
        scale: Qt.vector3d(2 * 0.01, 6 * 0.01, 2 * 0.01)
        materials: PrincipledMaterial { baseColor: "#2f5a2f"; roughness: 0.8 }
    }
}
