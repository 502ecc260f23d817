// The way on after a fall or a Real Drive collision, over the top of the view once its report is
// closed: the scene stands as the drive left it, and without this line nothing says which key
// goes on. The report desk writes `text` in the language of the moment and shows it.
import QtQuick

Rectangle {
    objectName: "driveOverLine"
    property alias text: line.text
    x: 110
    y: 10
    width: 580
    height: 30
    radius: 5
    color: Qt.rgba(0.1, 0.16, 0.25, 0.85)
    border.color: "#f0c040"
    border.width: 2

    Text {
        id: line
        anchors.centerIn: parent
        width: parent.width - 16
        horizontalAlignment: Text.AlignHCenter
        color: "white"
        font.pixelSize: 15
        font.bold: true
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
