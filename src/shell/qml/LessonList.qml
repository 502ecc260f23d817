// The lessons, over the whole window: one row a lesson with its title, its brief and the best
// points ridden so far. The lesson desk writes the LessonListModel, which also tells which row is
// chosen and how each row looks; this only lays them out.
import QtQuick
import Torvelin.Lesson

Rectangle {
    id: view
    objectName: "lessonList"
    width: 800
    height: 600
    color: theme.lessonsPage

    LessonListModel {
        id: lessons
        // The rows scroll under the head, and the chosen one is kept in sight.
        onWritten: rows.positionViewAtIndex(lessons.selected, ListView.Contain)
    }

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
        color: theme.lessonsHead
        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                textFormat: Text.PlainText
                text: lessons.title
                color: theme.lessonsHeadText
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                text: lessons.subtitle
                color: theme.lessonsSubtitle
                font.pixelSize: 13
            }
        }
    }

    // The list may hold more lessons than the window has room for.
    ListView {
        id: rows
        objectName: "lessonRows"
        x: 12
        width: parent.width - 24
        anchors.top: head.bottom
        anchors.topMargin: 10
        anchors.bottom: notes.top
        anchors.bottomMargin: 8
        clip: true
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        model: lessons
        currentIndex: lessons.selected
        highlightFollowsCurrentItem: false
        delegate: Rectangle {
            id: row
            required property string title
            required property string brief
            required property string best
            required property string last
            required property bool lastShown
            required property color bestColour
            required property color lastColour
            required property color fill
            required property color frame
            required property int frameWidth
            width: rows.width
            height: 96
            radius: 5
            color: fill
            border.color: frame
            border.width: frameWidth
            // The whole title: no lesson's name is cut short.
            Text {
                id: rowTitle
                objectName: "lessonTitle"
                textFormat: Text.PlainText
                x: 14
                y: 8
                width: parent.width - 250
                text: row.title
                color: theme.ink
                font.pixelSize: 17
                font.bold: true
                wrapMode: Text.WordWrap
                maximumLineCount: 2
            }
            Text {
                textFormat: Text.PlainText
                // Under the title, however many lines it takes, down to the row's foot.
                x: 14
                y: rowTitle.y + rowTitle.height + 4
                width: parent.width - 250
                height: parent.height - y - 6
                text: row.brief
                color: theme.ink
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
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    text: row.best
                    color: row.bestColour
                    font.pixelSize: 15
                    font.bold: true
                }
                Text {
                    objectName: "lessonLast"
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    visible: row.lastShown
                    text: row.last
                    color: row.lastColour
                    font.pixelSize: 13
                }
            }
        }
    }

    // Below the rows, in their own room: the line that says there is no lesson to ride, the files
    // that were skipped (each on its own line), and what the best points' file could not do.
    Column {
        id: notes
        x: 14
        width: parent.width - 28
        anchors.bottom: keys.top
        anchors.bottomMargin: lessons.notesGap
        spacing: 6
        visible: lessons.notesShown
        Text {
            objectName: "lessonNone"
            textFormat: Text.PlainText
            width: parent.width
            visible: lessons.noneShown
            text: lessons.none
            color: theme.ink
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "lessonFaults"
            textFormat: Text.PlainText
            width: parent.width
            visible: lessons.faultsShown
            text: lessons.faults
            color: theme.lessonFaults
            font.pixelSize: 12
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: lessons.faultLines
            elide: Text.ElideRight
        }
    }
    Text {
        id: keys
        objectName: "lessonKeys"
        textFormat: Text.PlainText
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        text: lessons.keys
        color: theme.soft
        font.pixelSize: 12
    }
}
