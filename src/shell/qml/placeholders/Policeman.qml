// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 1.7 / 2
        scale: Qt.vector3d(0.5 * 0.01, 1.7 * 0.01, 0.3 * 0.01)
        materials: PrincipledMaterial { baseColor: "#22335a"; roughness: 0.8 }
    }
}
