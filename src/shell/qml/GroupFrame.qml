// A captioned frame around a group of choices; its children sit relative to its top-left corner.
import QtQuick

Item {
    property string title

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 8
        color: Qt.rgba(1, 1, 1, 0.55)
        border.color: theme.startFrame
        border.width: 1
        radius: 4
    }
    Rectangle {
        x: 10
        y: 8 - height / 2
        width: caption.implicitWidth + 8
        height: caption.implicitHeight
        color: theme.startCaption
        radius: 2
        Text {
            id: caption
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: parent.parent.title
            font.pixelSize: 12
            color: theme.startInk
        }
    }
}
