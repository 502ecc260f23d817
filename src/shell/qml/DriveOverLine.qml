// What stands over the view once a drive is over, until the rider goes on; its page
// (report_pages.h) gives the texts in the language of the moment and which parts show.
// The way on: after a fall or a Real Drive collision, over the top of the view once its report is
// closed. The scene stands as the drive left it, and without this line nothing says which key
// goes on.
// A lesson's end: over the view, as large as the pause's word, so that the rider sees the lesson
// is over and how it went before its report comes up, and again once the report is closed.
import QtQuick
import Torvelin.Report 1.0

Item {
    id: layer
    objectName: "driveOverLayer"
    required property DriveOverPage page
    width: 800
    height: 600

    Rectangle {
        objectName: "driveOverLine"
        visible: layer.page.lineShown
        readonly property string text: layer.page.line
        x: 10
        y: 10
        width: 780
        height: line.implicitHeight + 12
        radius: 5
        color: Qt.rgba(0.1, 0.16, 0.25, 0.85)
        border.color: "#f0c040"
        border.width: 2

        Text {
            id: line
            text: layer.page.line
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: 15
            font.bold: true
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }

    Rectangle {
        objectName: "lessonOver"
        visible: layer.page.lessonShown
        x: 100
        y: 120
        width: 600
        height: box.implicitHeight + 36
        radius: 10
        color: Qt.rgba(0.08, 0.12, 0.2, 0.88)
        border.color: layer.page.lessonPassed ? "#3fbf64" : "#e04848"
        border.width: 4

        Column {
            id: box
            anchors.centerIn: parent
            width: parent.width - 40
            spacing: 8
            Text {
                id: title
                text: layer.page.lessonTitle
                objectName: "lessonOverTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: 44
                font.bold: true
                textFormat: Text.PlainText
            }
            Text {
                id: verdict
                text: layer.page.lessonVerdict
                objectName: "lessonOverVerdict"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: layer.page.lessonPassed ? "#7be29a" : "#ff8a8a"
                font.pixelSize: 28
                font.bold: true
                textFormat: Text.PlainText
            }
            Text {
                id: reason
                text: layer.page.lessonReason
                objectName: "lessonOverReason"
                visible: text.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: "#e8eef5"
                font.pixelSize: 16
                textFormat: Text.PlainText
            }
        }
    }
}
