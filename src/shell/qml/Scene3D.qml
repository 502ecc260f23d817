// Every object of the 3-D scene, named as in the form. The shell maps the form's frame (Y down,
// Z ahead) to Qt's and writes each node's position, rotation and visibility; the models are
// authored in scene units, so no scale is applied here.
import QtQuick
import QtQuick3D
import "models"

Node {
    property alias camera: camera1

    PerspectiveCamera {
        id: camera1
        objectName: "Camera1"
        // fieldOfView: set by the window from the core's figure (lesson/visibility.h), by which a
        // lesson's sight lines are reckoned.
        fieldOfViewOrientation: PerspectiveCamera.Vertical
        clipNear: 0.1
        clipFar: 3000
    }

    // The sun-like light that turns with the heading, and one from above; a little ambient keeps
    // the shaded sides from going black.
    DirectionalLight {
        objectName: "Light1"
        brightness: 0.85
        ambientColor: Qt.rgba(0.28, 0.28, 0.3, 1)
    }
    DirectionalLight {
        objectName: "Light3"
        brightness: 0.75
        ambientColor: Qt.rgba(0.12, 0.12, 0.12, 1)
    }
    // The headlight: bright on the road just ahead, gone within a few dozen units, so that it
    // lights the street in front of the scooter without bleaching buildings down the block.
    SpotLight {
        objectName: "Light2"
        brightness: 3
        quadraticFade: 40
    }

    // The rider's scooter and its lamps, all at the same placement.
    Scooter { objectName: "Model3D1" }
    RearLamp { objectName: "Model3D19"; mode: 0 }
    RearLamp { objectName: "Model3D20"; mode: 1 }
    RearLamp { objectName: "Model3D21"; mode: 2 }
    TurnLamps { objectName: "Model3D22"; left: true; lit: false }
    TurnLamps { objectName: "Model3D23"; left: true; lit: true }
    TurnLamps { objectName: "Model3D24"; left: false; lit: false }
    TurnLamps { objectName: "Model3D25"; left: false; lit: true }

    // The town: left row faces the street on its right (+1), right row on its left (-1).
    Building { objectName: "Model3D2"; variant: 0; streetSide: 1 }
    Building { objectName: "Model3D3"; variant: 1; streetSide: -1 }
    Building { objectName: "Model3D4"; variant: 2; streetSide: 1 }
    Building { objectName: "Model3D5"; variant: 3; streetSide: -1 }
    Building { objectName: "Model3D6"; variant: 4; streetSide: 1 }
    Building { objectName: "Model3D7"; variant: 5; streetSide: -1 }
    Building { objectName: "Model3D8"; variant: 6; streetSide: 1 }
    Building { objectName: "Model3D9"; variant: 7; streetSide: -1 }

    Road { objectName: "Model3D10" }
    StopMarking { objectName: "Model3D11" }
    CrossStreet { objectName: "Model3D12" }
    Sky { objectName: "Model3D13" }
    Ground { objectName: "Model3D14" }
    FarScenery { objectName: "Model3D15"; kind: 0 }
    FarScenery { objectName: "Model3D16"; kind: 0 }
    FarScenery { objectName: "Model3D17"; kind: 1 }
    FarScenery { objectName: "Model3D18"; kind: 2 }

    Conifer { objectName: "Model3D_WS1" }
    Conifer { objectName: "Model3D_WS2" }
    Broadleaf { objectName: "Model3D_WK1" }
    Broadleaf { objectName: "Model3D_WK2" }

    Cloud { objectName: "Model3D_Cloud1" }
    Cloud { objectName: "Model3D_Cloud2" }
    Cloud { objectName: "Model3D_Cloud3" }
    Cloud { objectName: "Model3D_Cloud4" }

    KeiCar { objectName: "Model3D_kei10" }
    // A lesson's actors (hidden outside a lesson): the shell writes their kind and pose.
    LessonActor { objectName: "LessonActor1" }
    LessonActor { objectName: "LessonActor2" }
    LessonActor { objectName: "LessonActor3" }
    LessonActor { objectName: "LessonActor4" }
    Policeman { objectName: "Model3D_Policeman" }

    // The explanation replay's own camera (from above, from another road user's seat) and its
    // marks on the road; neither shows in a ride. The replay writes both.
    PerspectiveCamera {
        objectName: "ReplayCamera"
        fieldOfViewOrientation: PerspectiveCamera.Vertical
        clipNear: 0.1
        clipFar: 3000
    }
    ReplayMarks { objectName: "ReplayMarks"; visible: false }
    // The attentive rider of the explanation replay: the same scooter, seen through.
    Scooter { objectName: "ReplayGhost"; visible: false; opacity: 0.4 }
}
