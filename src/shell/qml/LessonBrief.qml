// The chosen lesson's brief over the view, from its choice until the engine starts, so the rider
// knows what to practise before riding off. The lesson desk writes `title`, `brief` and `hint`.
import QtQuick

Rectangle {
    id: brief
    objectName: "lessonBrief"
    visible: false
    x: 40
    y: 158
    width: 520
    height: column.height + 24
    radius: 6
    color: Qt.rgba(1, 1, 1, 0.92)
    border.color: "#3b6db3"
    border.width: 2
    property string title: ""
    property string brief: ""
    property string hint: ""

    Column {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 6
        Text {
            width: parent.width
            text: brief.title
            color: "#1f3550"
            font.pixelSize: 19
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: brief.brief
            color: "#282c34"
            font.pixelSize: 14
            wrapMode: Text.WordWrap
        }
        Text {
            width: parent.width
            text: brief.hint
            color: "#6b717c"
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }
}
