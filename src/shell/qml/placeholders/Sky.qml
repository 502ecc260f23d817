// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 1000 / 2
        scale: Qt.vector3d(2400 * 0.01, 1000 * 0.01, 1 * 0.01)
        materials: PrincipledMaterial { baseColor: "#7ab0e0"; roughness: 0.8 }
    }
}
