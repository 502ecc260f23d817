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
                textFormat: Text.PlainText
                text: view.text.title || ""
                color: "white"
                font.pixelSize: 24
                font.bold: true
            }
            Text {
                textFormat: Text.PlainText
                text: view.text.subtitle || ""
                color: "#c9d6e6"
                font.pixelSize: 13
            }
        }
    }

    // The rows scroll under the head, and the chosen one is kept in sight: the list may hold more
    // lessons than the window has room for.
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
        model: view.text.rows || []
        currentIndex: view.selected
        highlightFollowsCurrentItem: false
        delegate: Rectangle {
            width: rows.width
            height: 96
            radius: 5
            color: index === view.selected ? "#dfe9f6" : "white"
            border.color: index === view.selected ? "#3b6db3" : theme.line
            border.width: index === view.selected ? 2 : 1
            // The whole title: no lesson's name is cut short.
            Text {
                id: rowTitle
                objectName: "lessonTitle"
                textFormat: Text.PlainText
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
                textFormat: Text.PlainText
                // Under the title, however many lines it takes, down to the row's foot.
                x: 14
                y: rowTitle.y + rowTitle.height + 4
                width: parent.width - 250
                height: parent.height - y - 6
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
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    text: modelData.best
                    color: modelData.passed ? theme.passed : view.soft
                    font.pixelSize: 15
                    font.bold: true
                }
                Text {
                    objectName: "lessonLast"
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    visible: !!modelData.last
                    text: modelData.last || ""
                    color: modelData.lastPassed ? theme.passed : view.soft
                    font.pixelSize: 13
                }
            }
        }
    }

    function keepChosenInView() {
        if (view.selected >= 0 && view.selected < rows.count)
            rows.positionViewAtIndex(view.selected, ListView.Contain)
    }
    onSelectedChanged: keepChosenInView()
    onTextChanged: keepChosenInView()

    // Below the rows, in their own room: the line that says there is no lesson to ride, the files
    // that were skipped (each on its own line), and what the best points' file could not do.
    Column {
        id: notes
        x: 14
        width: parent.width - 28
        anchors.bottom: keys.top
        anchors.bottomMargin: visible ? 8 : 0
        spacing: 6
        visible: !!view.text.none || !!view.text.faults
        Text {
            objectName: "lessonNone"
            textFormat: Text.PlainText
            width: parent.width
            visible: !!view.text.none
            text: view.text.none || ""
            color: view.ink
            font.pixelSize: 16
            font.bold: true
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "lessonFaults"
            textFormat: Text.PlainText
            width: parent.width
            visible: !!view.text.faults
            text: view.text.faults || ""
            color: "#a3312a"
            font.pixelSize: 12
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
            // With lessons to ride, the rows keep most of the window; with none, the faults take it.
            maximumLineCount: view.text.none ? 24 : 6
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
        text: view.text.keys || ""
        color: view.soft
        font.pixelSize: 12
    }
}
