// The lessons, over the whole window: one row a lesson with its title, its brief and the best
// points ridden so far. The lesson desk writes `text` and `selected`; this only lays them out.
import QtQuick

Rectangle {
    id: view
    objectName: "lessonList"
    width: 800
    height: 600
    color: "#f2f3ef"
    property var text: ({})
    property int selected: 0
    readonly property color ink: "#282c34"
    readonly property color soft: "#6b717c"

    // The pointer over the list reaches nothing under it.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        id: head
        width: parent.width
        height: 62
        color: "#1f3550"
        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                text: view.text.title || ""
                color: "white"
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                text: view.text.subtitle || ""
                color: "#c9d6e6"
                font.pixelSize: 13
            }
        }
    }

    Column {
        x: 12
        y: head.height + 10
        width: parent.width - 24
        spacing: 8
        Repeater {
            model: view.text.rows || []
            Rectangle {
                width: view.width - 24
                height: 96
                radius: 5
                color: index === view.selected ? "#dfe9f6" : "white"
                border.color: index === view.selected ? "#3b6db3" : "#dadde2"
                border.width: index === view.selected ? 2 : 1
                // The whole title: no lesson's name is cut short.
                Text {
                    objectName: "lessonTitle"
                    x: 14
                    y: 8
                    width: parent.width - 250
                    text: modelData.title
                    color: view.ink
                    font.pixelSize: 17
                    font.bold: true
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
                Text {
                    x: 14
                    y: 34
                    width: parent.width - 250
                    height: 56
                    text: modelData.brief
                    color: view.ink
                    font.pixelSize: 13
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                }
                // The best and the last ride, each with the verdict the engine gave it.
                Column {
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    y: 10
                    spacing: 4
                    Text {
                        objectName: "lessonBest"
                        anchors.right: parent.right
                        text: modelData.best
                        color: modelData.passed ? "#1f7a3a" : view.soft
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Text {
                        objectName: "lessonLast"
                        anchors.right: parent.right
                        visible: !!modelData.last
                        text: modelData.last || ""
                        color: modelData.lastPassed ? "#1f7a3a" : view.soft
                        font.pixelSize: 13
                    }
                }
            }
        }
    }

    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        x: 14
        width: parent.width - 28
        text: view.text.faults || ""
        color: "#a3312a"
        font.pixelSize: 12
        wrapMode: Text.WordWrap
    }
    Text {
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        text: view.text.keys || ""
        color: view.soft
        font.pixelSize: 12
        visible: !(view.text.faults)
    }
}
