// The floor: the least a Qt Quick 3D window of the program's size draws. One lit model, turning
// every frame once `moving` is set, and nothing else.
import QtQuick
import QtQuick3D

Item {
    id: root
    width: 800
    height: 600
    property bool moving: false

    View3D {
        anchors.fill: parent
        environment: SceneEnvironment {
            clearColor: "#b5b5b5"
            backgroundMode: SceneEnvironment.Color
        }
        PerspectiveCamera {
            position: Qt.vector3d(0, 0, 300)
        }
        DirectionalLight {
            eulerRotation.x: -30
        }
        Model {
            source: "#Cube"
            materials: PrincipledMaterial {
                baseColor: "#c04020"
            }
            NumberAnimation on eulerRotation.y {
                from: 0
                to: 360
                duration: 4000
                loops: Animation.Infinite
                running: root.moving
            }
        }
    }
}
