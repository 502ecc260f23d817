import QtQuick
import QtQuick3D

// The main street: 3 wide (X) and 500 long (Z), its surface at the origin's height, with a
// solid white line near each edge. Long enough that the wrap-around, which keeps its centre
// between 25 behind and 150 ahead, never shows its ends before the horizon haze.
Node {
    id: road
    property real length: 500

    Model {
        source: "#Rectangle"
        eulerRotation.x: -90
        scale: Qt.vector3d(0.03, road.length * 0.01, 1)
        castsShadows: false
        materials: Asphalt { tilesAcross: 1; tilesAlong: road.length / 3 }
    }
    // The lines are unlit: paint stays white beside the asphalt, and it costs less.
    Parts {
        source: "#Rectangle"
        plain: true
        unlit: true
        rows: [
            [-1.27, 0.012, 0, 0.12, road.length, 1, "#e4e4e0", -90, 0, 0],
            [1.27, 0.012, 0, 0.12, road.length, 1, "#e4e4e0", -90, 0, 0]
        ]
    }
}
