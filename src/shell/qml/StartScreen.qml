// The start screen over the whole view until the first engine start: sky-blue bands, the logo
// at twice its size, the title, the mission choice and the manual and copyright lines.
import QtQuick
import Torvelin.View

Item {
    // The lessons' key, written by the lesson desk; the window's own lines.
    required property LessonNotes notes
    required property WindowNotes windowNotes
    // Who rides, written by the learners' desk.
    required property LearnerLine learner

    // Plain sky blue under the band picture, so no view gray can ever show through.
    Rectangle {
        anchors.fill: parent
        color: theme.startSky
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
        color: theme.startInk
    }
    GroupFrame {
        objectName: "GroupBox1"

        MissionChoice { objectName: "RadioButton1" }
        MissionChoice { objectName: "RadioButton2" }
        MissionChoice { objectName: "RadioButton3" }
    }
    PanelLabel { objectName: "Label12" }
    PanelLabel { objectName: "Label11" }

    // The start sequence for a newcomer, in the language of the moment.
    Rectangle {
        x: 10
        y: 318
        width: 580
        height: 26
        radius: 4
        color: Qt.rgba(1, 1, 1, 0.7)
        border.color: theme.startFrame
        Text {
            objectName: "newcomerHint"
            text: windowNotes.newcomerHint
            anchors.centerIn: parent
            width: parent.width - 12
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            font.bold: true
            color: theme.startInk
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    // What the stop marking asks, between the mission choice and the start sequence.
    Text {
        objectName: "stopHint"
        text: windowNotes.stopHint
        x: 10
        y: 295
        width: 580
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 12
        font.bold: true
        color: theme.warningInk
        style: Text.Outline
        styleColor: Qt.rgba(1, 1, 1, 0.8)
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    // The keys the key list (F1) does not give, over the manual line.
    Text {
        objectName: "moreKeys"
        text: windowNotes.moreKeys
        x: 20
        y: 369
        width: 560
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 11
        color: theme.startInk
        wrapMode: Text.WordWrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textFormat: Text.PlainText
        style: Text.Outline
        styleColor: Qt.rgba(1, 1, 1, 0.7)
    }

    // The key to the hazard lessons, in the language of the moment (written by the lesson desk).
    Text {
        objectName: "lessonHint"
        text: notes.startHint
        textFormat: Text.PlainText
        x: 10
        y: 350
        width: 580
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 13
        font.bold: true
        color: theme.startInk
        style: Text.Outline
        styleColor: Qt.rgba(1, 1, 1, 0.8)
    }

    // The learner riding, and the key to ride as another.
    Text {
        objectName: "learnerLine"
        text: learner.text
        textFormat: Text.PlainText
        x: 10
        y: 8
        width: 580
        horizontalAlignment: Text.AlignRight
        font.pixelSize: 13
        font.bold: true
        color: theme.startInk
        elide: Text.ElideRight
        style: Text.Outline
        styleColor: Qt.rgba(1, 1, 1, 0.8)
    }
}
