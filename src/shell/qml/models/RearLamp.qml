import QtQuick
import QtQuick3D

// The scooter's rear lamp lens, on the dark housing across the back of the body (same origin
// as Scooter). mode 0: engine off, a dark red lens; 1: tail lamp, red; 2: brake lamp, bright
// red with a glow around it so that braking shows from far behind.
Node {
    id: lamp
    property int mode: 0

    Model {
        source: "#Cube"
        position: Qt.vector3d(0, 0.07, 0.86)
        scale: Qt.vector3d(0.0022, 0.0007, 0.0003)
        materials: lamp.mode === 0 ? [darkLens] : [litLens]
    }
    // The glow: a soft red haze a little larger than the lens, only while braking.
    Model {
        visible: lamp.mode === 2
        source: "meshes/sphere.mesh"
        position: Qt.vector3d(0, 0.07, 0.874)
        scale: Qt.vector3d(0.0036, 0.0018, 0.0001)
        castsShadows: false
        materials: Glow { baseColor: "#ff3a28"; opacity: 0.45 }
    }

    PrincipledMaterial {
        id: darkLens
        baseColor: "#5c1012"
        roughness: 0.15
    }
    Glow {
        id: litLens
        baseColor: lamp.mode === 2 ? "#ff3b2a" : "#c4161c"
    }
}
