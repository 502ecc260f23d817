// Stand-in until the real model lands in models/: a plain box filling the nominal box, standing on
// the road at its origin.
import QtQuick
import QtQuick3D

Node {

    Model {
        source: "#Cube"
        y: 0.01 / 2
        scale: Qt.vector3d(2000 * 0.01, 0.01 * 0.01, 2000 * 0.01)
        materials: PrincipledMaterial { baseColor: "#6a9a4a"; roughness: 0.8 }
    }
}
