// The choice of who rides, over the whole window: one row a learner, the one riding now marked.
// The learners' desk writes the LearnerListModel, which also tells which row is chosen and how
// each row looks; this only lays them out.
import QtQuick
import Torvelin.Learners

Rectangle {
    id: view
    objectName: "learnerList"
    width: 800
    height: 600
    color: theme.lessonsPage

    LearnerListModel {
        id: learners
        onWritten: rows.positionViewAtIndex(learners.selected, ListView.Contain)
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
                text: learners.title
                color: theme.lessonsHeadText
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                text: learners.subtitle
                color: theme.lessonsSubtitle
                font.pixelSize: 13
            }
        }
    }

    ListView {
        id: rows
        objectName: "learnerRows"
        x: 12
        width: parent.width - 24
        anchors.top: head.bottom
        anchors.topMargin: 10
        anchors.bottom: note.top
        anchors.bottomMargin: 8
        clip: true
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        model: learners
        currentIndex: learners.selected
        highlightFollowsCurrentItem: false
        delegate: Rectangle {
            id: row
            required property string name
            required property string mark
            required property color fill
            required property color frame
            required property int frameWidth
            width: rows.width
            height: 40
            radius: 5
            color: fill
            border.color: frame
            border.width: frameWidth
            Text {
                objectName: "learnerName"
                textFormat: Text.PlainText
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 180
                text: row.name
                color: theme.ink
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                anchors.right: parent.right
                anchors.rightMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                text: row.mark
                color: theme.passed
                font.pixelSize: 14
                font.bold: true
            }
        }
    }

    // Why the list was not read or kept, or why this session rides on as the learner it has.
    Text {
        id: note
        objectName: "learnerNote"
        textFormat: Text.PlainText
        x: 14
        width: parent.width - 28
        anchors.bottom: keys.top
        anchors.bottomMargin: 8
        visible: learners.noteShown
        text: learners.note
        color: theme.lessonFaults
        font.pixelSize: 13
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 4
        elide: Text.ElideRight
    }
    Text {
        id: keys
        objectName: "learnerKeys"
        textFormat: Text.PlainText
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 14
        text: learners.keys
        color: theme.soft
        font.pixelSize: 12
    }
}
