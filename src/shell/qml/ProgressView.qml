// The learner's progress, over the whole window: each lesson's points over the attempts (a chart
// the report desk paints), the courses ridden and the findings that recur. Its page
// (progress_page.h) gives every word and row; this only lays them out.
import QtQuick
import Torvelin.Report 1.0

Rectangle {
    id: view
    objectName: "progressView"
    required property ProgressPage page
    visible: page.open
    width: 800
    height: 600
    color: theme.lessonsPage

    // The pointer over the view reaches nothing under it.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        id: head
        width: parent.width
        height: 62
        color: theme.lessonsHead
        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "progressTitle"
                textFormat: Text.PlainText
                text: view.page.title
                color: theme.lessonsHeadText
                font.pixelSize: 24
                font.bold: true
                width: view.width - 36
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                text: view.page.subtitle
                color: theme.lessonsSubtitle
                font.pixelSize: 13
            }
        }
    }

    // Where P or C wrote, or why it could not.
    Rectangle {
        objectName: "progressLine"
        visible: !!view.page.line
        anchors.top: head.bottom
        width: parent.width
        height: lineText.height + 8
        color: view.page.lineWritten ? theme.passed : theme.gradeBelow
        z: 10
        Text {
            id: lineText
            objectName: "progressLineText"
            textFormat: Text.PlainText
            x: 14
            y: 4
            width: parent.width - 28
            text: view.page.line
            color: "white"
            font.pixelSize: 12
            font.bold: true
            wrapMode: Text.WrapAnywhere
        }
    }

    Rectangle {
        id: chartBox
        x: 12
        y: head.height + 10
        width: view.width - 24
        height: 300
        radius: 5
        color: "white"
        border.color: theme.line
        ProgressChart {
            objectName: "progressChart"
            anchors.fill: parent
            anchors.margins: 8
        }
    }

    // A box with a title over its rows, or a line when it has none.
    component Listing: Rectangle {
        id: box
        property string title
        property string none
        property var rows
        default property alias content: column.data
        radius: 5
        color: "white"
        border.color: theme.line
        clip: true
        Text {
            id: boxTitle
            x: 12
            y: 8
            textFormat: Text.PlainText
            text: box.title
            color: theme.ink
            font.pixelSize: 13
            font.bold: true
        }
        Text {
            visible: box.rows.count === 0
            x: 12
            y: boxTitle.y + boxTitle.height + 8
            width: box.width - 24
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: box.none
            color: theme.soft
            font.pixelSize: 12
        }
        Column {
            id: column
            x: 12
            y: boxTitle.y + boxTitle.height + 6
            width: box.width - 24
            spacing: 2
        }
    }

    readonly property real listsY: chartBox.y + chartBox.height + 8
    readonly property real listsHeight: view.height - listsY - 34

    Listing {
        objectName: "progressCourses"
        x: 12
        y: view.listsY
        width: 370
        height: view.listsHeight
        title: view.page.coursesTitle
        none: view.page.noCourses
        rows: view.page.courses
        Repeater {
            model: view.page.courses
            // The date and the verdict, and under them how many of its hazards were passed.
            Column {
                readonly property var cells: model.cells
                width: parent.width
                Row {
                    spacing: 10
                    Rectangle {
                        width: 8
                        height: 8
                        radius: 4
                        anchors.verticalCenter: parent.verticalCenter
                        color: model.verdictColour
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: 130
                        text: parent.parent.cells[0]
                        color: theme.soft
                        font.pixelSize: 12
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: parent.parent.cells[1]
                        color: model.verdictColour
                        font.pixelSize: 12
                        font.bold: true
                    }
                }
                Text {
                    x: 18
                    textFormat: Text.PlainText
                    text: parent.cells[2]
                    color: theme.ink
                    font.pixelSize: 12
                }
            }
        }
    }

    Listing {
        objectName: "progressFindings"
        x: 12 + 370 + 10
        y: view.listsY
        width: view.width - x - 12
        height: view.listsHeight
        title: view.page.findingsTitle
        none: view.page.noFindings
        rows: view.page.findings
        Repeater {
            model: view.page.findings
            Row {
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    width: 170
                    elide: Text.ElideRight
                    text: model.title
                    color: model.recurring ? theme.finding : theme.ink
                    font.pixelSize: 12
                    font.bold: model.recurring
                }
                Text {
                    textFormat: Text.PlainText
                    text: model.count
                    color: theme.soft
                    font.pixelSize: 12
                }
            }
        }
    }

    Text {
        objectName: "progressKeys"
        textFormat: Text.PlainText
        x: 14
        y: view.height - 27
        text: view.page.keys
        color: theme.soft
        font.pixelSize: 13
    }
}
