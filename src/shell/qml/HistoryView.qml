// Past drives, over the whole window: one row a drive (newest first) and the scores over time.
// Its page (report_pages.h) gives the words, the rows and the one chosen, and the report desk
// paints the chart; this only lays them out.
import QtQuick
import Torvelin.Report 1.0

Rectangle {
    id: view
    objectName: "historyView"
    required property HistoryPage page
    visible: page.open
    width: 800
    height: 600
    color: "#f2f3ef"
    readonly property color ink: "#282c34"
    readonly property color soft: "#6b717c"

    // The pointer over the view reaches nothing under it (no tooltip of the panel comes up).
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }
    // The mission column holds a lesson's whole title ("Lesson: Crossing car at the stop marking")
    // and the score column a lesson's verdict ("not passed 2 / 5").
    readonly property var widths: [150, 320, 60, 80, 150]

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
                textFormat: Text.PlainText
                text: view.page.title
                color: "white"
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                text: view.page.subtitle
                color: "#c9d6e6"
                font.pixelSize: 13
            }
        }
    }

    Rectangle {
        id: table
        x: 12
        y: head.height + 10
        width: 800 - 24
        height: 250
        radius: 5
        color: "white"
        border.color: theme.line
        clip: true

        Row {
            id: columns
            x: 14
            y: 8
            Repeater {
                model: view.page.columns
                Text {
                    textFormat: Text.PlainText
                    width: view.widths[index]
                    text: modelData
                    color: view.soft
                    font.pixelSize: 12
                    font.bold: true
                }
            }
        }
        Rectangle {
            x: 8
            y: 28
            width: parent.width - 16
            height: 1
            color: theme.line
        }
        Text {
            textFormat: Text.PlainText
            visible: view.page.rows.count === 0
            x: 14
            y: 44
            width: parent.width - 28
            wrapMode: Text.WordWrap
            text: view.page.empty
            color: view.soft
            font.pixelSize: 14
        }
        ListView {
            id: list
            objectName: "historyList"
            x: 6
            y: 32
            width: parent.width - 12
            height: parent.height - 38
            clip: true
            model: view.page.rows
            currentIndex: view.page.selected
            highlightMoveDuration: 0
            interactive: false
            delegate: Rectangle {
                id: row
                readonly property bool chosen: index === view.page.selected
                readonly property var cells: model.cells
                width: list.width
                height: 26
                radius: 3
                color: chosen ? "#f7ecf4" : (index % 2 ? "#fafafa" : "white")
                border.color: chosen ? theme.chosen : "transparent"
                Row {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: row.cells
                        Text {
                            textFormat: Text.PlainText
                            width: view.widths[index]
                            text: modelData
                            color: view.ink
                            font.pixelSize: 13
                            font.bold: index === 4
                        }
                    }
                }
                Rectangle {
                    x: 8 + view.widths[0] + view.widths[1] + view.widths[2] + view.widths[3] - 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: model.gradeColour
                }
            }
        }
    }

    Rectangle {
        x: 12
        y: table.y + table.height + 8
        width: 800 - 24
        height: 600 - y - 36 - notes.height
        radius: 5
        color: "white"
        border.color: theme.line
        ScoreChart {
            objectName: "scoreChart"
            anchors.fill: parent
            anchors.margins: 6
        }
    }

    Column {
        id: notes
        objectName: "historyNotes"
        x: 14
        y: 600 - 30 - height
        Repeater {
            model: view.page.notes
            Text {
                textFormat: Text.PlainText
                text: "\u26a0 " + modelData
                color: "#b5561a"
                font.pixelSize: 12
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        x: 14
        y: 600 - 27
        text: view.page.keys
        color: view.soft
        font.pixelSize: 13
    }
}
