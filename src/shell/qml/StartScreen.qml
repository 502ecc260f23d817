// The start screen over the whole view until the first engine start: sky-blue bands, the logo
// at twice its size, the title, the mission choice and the manual and copyright lines.
import QtQuick

Item {
    // Plain sky blue under the band picture, so no view gray can ever show through.
    Rectangle {
        anchors.fill: parent
        color: "#8ccdf0"
    }
    Image {
        anchors.fill: parent
        source: "qrc:/pictures/StartBackground.png"
        fillMode: Image.Stretch
        smooth: true
    }

    PanelImage {
        objectName: "Image11"
        transformOrigin: Item.TopLeft
    }
    PanelLabel {
        objectName: "Label10"
        color: "#0b2a5b"
    }
    GroupFrame {
        objectName: "GroupBox1"

        MissionChoice { objectName: "RadioButton1" }
        MissionChoice { objectName: "RadioButton2" }
        MissionChoice { objectName: "RadioButton3" }
    }
    PanelLabel { objectName: "Label12" }
    PanelLabel { objectName: "Label11" }
}
