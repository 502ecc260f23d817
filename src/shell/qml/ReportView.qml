// The report of one drive, over the whole window. Its page (report_pages.h) gives every word, in
// the language of the moment, the rows and the one chosen, and the report desk paints the chart
// and the map; this only lays them out.
import QtQuick
import Torvelin.Report 1.0

Rectangle {
    id: view
    objectName: "reportView"
    required property ReportPage page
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

    // The head: what drive, and how it went.
    Rectangle {
        id: head
        width: parent.width
        height: 74
        color: "#1f3550"

        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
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
            Text {
                objectName: "reportRulesScore"
                textFormat: Text.PlainText
                visible: !!view.page.rulesScore
                text: view.page.rulesScore
                color: "#e8eef5"
                font.pixelSize: 12
            }
        }

        // A lesson's drive: the lesson's verdict heads it, the rules' score under it, smaller.
        Column {
            objectName: "reportVerdictBox"
            visible: !!view.page.verdict
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Rectangle {
                objectName: "reportVerdictPill"
                anchors.right: parent.right
                width: verdictText.width + 24
                height: verdictText.height + 10
                radius: 6
                color: view.page.verdictColour || "gray"
                border.color: "white"
                border.width: 2
                Text {
                    id: verdictText
                    objectName: "reportVerdict"
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    // The verdict over its points, in two lines rather than over the subtitle.
                    horizontalAlignment: Text.AlignHCenter
                    lineHeight: 0.95
                    text: view.page.verdictLines
                    color: "white"
                    font.pixelSize: 19
                    font.bold: true
                }
            }
        }

        Row {
            visible: !view.page.verdict
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Column {
                anchors.verticalCenter: parent.verticalCenter
                Row {
                    anchors.right: parent.right
                    spacing: 4
                    Text {
                        objectName: "reportScore"
                        textFormat: Text.PlainText
                        text: view.page.score
                        color: "white"
                        font.pixelSize: 36
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.baseline: parent.children[0].baseline
                        text: view.page.scoreCaption
                        color: "#c9d6e6"
                        font.pixelSize: 13
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.right: parent.right
                    text: view.page.gradeWord
                    color: "#e8eef5"
                    font.pixelSize: 12
                }
            }
            Rectangle {
                width: 56
                height: 56
                radius: 28
                color: view.page.gradeColour || "gray"
                border.color: "white"
                border.width: 2
                Text {
                    objectName: "reportGrade"
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: view.page.grade
                    color: "white"
                    font.pixelSize: 32
                    font.bold: true
                }
            }
        }
    }

    // The figures of the drive.
    Row {
        id: summary
        x: 12
        y: head.height + 8
        spacing: 8
        Repeater {
            model: view.page.summary
            Rectangle {
                width: (800 - 24 - 3 * 8) / 4
                height: 42
                radius: 5
                color: "white"
                border.color: theme.line
                Text {
                    textFormat: Text.PlainText
                    x: 10
                    y: 5
                    text: model.label
                    color: view.soft
                    font.pixelSize: 11
                }
                Text {
                    textFormat: Text.PlainText
                    x: 10
                    y: 18
                    text: model.value
                    color: view.ink
                    font.pixelSize: 17
                    font.bold: true
                }
            }
        }
    }

    // The findings, in order; the chosen one opens to its explanation.
    Rectangle {
        id: findingsBox
        x: 12
        y: summary.y + 50
        width: 360
        height: 600 - y - 60
        radius: 5
        color: "white"
        border.color: theme.line
        clip: true

        Text {
            id: findingsTitle
            textFormat: Text.PlainText
            x: 10
            y: 7
            text: view.page.findingsTitle
            color: view.ink
            font.pixelSize: 13
            font.bold: true
        }
        Text {
            textFormat: Text.PlainText
            visible: view.page.findings.count === 0
            x: 12
            y: 40
            width: parent.width - 24
            wrapMode: Text.WordWrap
            text: view.page.noFindings
            color: theme.gradeA
            font.pixelSize: 14
        }
        ListView {
            id: list
            objectName: "findingList"
            x: 6
            y: 28
            width: parent.width - 12
            height: parent.height - 34
            clip: true
            spacing: 4
            model: view.page.findings
            currentIndex: view.page.selected
            highlightMoveDuration: 0
            highlightFollowsCurrentItem: true
            interactive: false
            // The chosen finding scrolled into sight, whole when it fits (it opens to its
            // explanation as it is chosen).
            onCurrentIndexChanged: Qt.callLater(function() {
                if (currentIndex >= 0) positionViewAtIndex(currentIndex, ListView.Contain)
                else positionViewAtBeginning()
            })
            delegate: Rectangle {
                id: row
                readonly property bool chosen: index === view.page.selected
                width: list.width
                height: body.height + 12
                radius: 4
                color: chosen ? "#f7ecf4" : (index % 2 ? "#fafafa" : "#f4f6f8")
                border.color: chosen ? theme.chosen : "transparent"
                border.width: 1.5

                Rectangle {
                    x: 6
                    y: 7
                    width: 20
                    height: 20
                    radius: 10
                    color: row.chosen ? theme.chosen : (model.hazard ? theme.hazard : theme.finding)
                    Text {
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: model.number
                        color: "white"
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
                Column {
                    id: body
                    x: 34
                    y: 6
                    width: row.width - 40
                    spacing: 2
                    // The whole title, wrapped when it is longer than the row.
                    Item {
                        width: parent.width
                        height: Math.max(18, rowTitle.implicitHeight)
                        Text {
                            id: rowTitle
                            objectName: "findingTitle"
                            textFormat: Text.PlainText
                            width: parent.width - 52
                            wrapMode: Text.WordWrap
                            text: model.moment + "   " + model.title
                            color: view.ink
                            font.pixelSize: 13
                            font.bold: true
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.right: parent.right
                            text: model.deduction
                            color: model.hazard ? (model.passed ? theme.passed : theme.gradeBelow)
                                                    : theme.gradeBelow
                            font.pixelSize: 13
                            font.bold: true
                        }
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: model.details
                        color: view.soft
                        font.pixelSize: 12
                    }
                    // Why a hazard was not passed, and what would have passed.
                    Text {
                        objectName: "hazardWhy"
                        textFormat: Text.PlainText
                        visible: !!model.why
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: model.why || ""
                        color: "#b02a2a"
                        font.pixelSize: 12
                        font.bold: true
                    }
                    Text {
                        textFormat: Text.PlainText
                        visible: row.chosen
                        width: parent.width
                        wrapMode: Text.WordWrap
                        text: model.explanation
                        color: view.ink
                        font.pixelSize: 12
                        lineHeight: 1.1
                    }
                }
            }
        }
        // More findings above or below what the list shows: a sign at that edge, with the keys
        // that reach them.
        component MoreSign: Rectangle {
            property bool atTop
            anchors.horizontalCenter: parent.horizontalCenter
            y: atTop ? list.y : list.y + list.height - height
            width: 64
            height: 16
            radius: 8
            color: "#1f3550"
            opacity: 0.85
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: parent.atTop ? "\u25b2 \u2191" : "\u25bc \u2193"
                color: "white"
                font.pixelSize: 10
                font.bold: true
            }
        }
        MoreSign {
            objectName: "findingsAbove"
            atTop: true
            visible: list.count > 0 && !list.atYBeginning
        }
        MoreSign {
            objectName: "findingsBelow"
            atTop: false
            visible: list.count > 0 && !list.atYEnd
        }
    }

    // The speed over the drive, and the path from above.
    Rectangle {
        x: findingsBox.x + findingsBox.width + 8
        y: findingsBox.y
        width: 800 - x - 12
        height: 206
        radius: 5
        color: "white"
        border.color: theme.line
        SpeedChart {
            objectName: "speedChart"
            anchors.fill: parent
            anchors.margins: 6
        }
    }
    Rectangle {
        x: findingsBox.x + findingsBox.width + 8
        y: findingsBox.y + 214
        width: 800 - x - 12
        height: findingsBox.height - 214
        radius: 5
        color: "white"
        border.color: theme.line
        PathMap {
            objectName: "pathMap"
            anchors.fill: parent
            anchors.margins: 6
        }
    }

    // A report that could not be kept (a full disk) says so where the rider reads it, under its head.
    Rectangle {
        objectName: "reportNotKept"
        visible: !!view.page.notKept
        anchors.top: head.bottom
        width: parent.width
        height: notKeptText.height + 8
        color: "#8a1010"
        z: 10
        Text {
            id: notKeptText
            objectName: "reportNotKeptText"
            textFormat: Text.PlainText
            x: 14
            y: 4
            width: parent.width - 28
            text: view.page.notKept
            color: "white"
            font.pixelSize: 12
            font.bold: true
            wrapMode: Text.WordWrap
        }
    }

    // Where `p` wrote the report card, or why it could not; under the note of a report not kept.
    Rectangle {
        objectName: "reportCard"
        visible: !!view.page.cardLine
        anchors.top: head.bottom
        anchors.topMargin: view.page.notKept ? notKeptText.height + 8 : 0
        width: parent.width
        height: cardText.height + 8
        color: view.page.cardWritten ? theme.passed : theme.gradeBelow
        z: 10
        Text {
            id: cardText
            objectName: "reportCardText"
            textFormat: Text.PlainText
            x: 14
            y: 4
            width: parent.width - 28
            text: view.page.cardLine
            color: "white"
            font.pixelSize: 12
            font.bold: true
            wrapMode: Text.WrapAnywhere
        }
    }

    // What is judged, and the keys beyond the report's own.
    Text {
        objectName: "reportRules"
        textFormat: Text.PlainText
        x: 14
        y: 600 - 56
        width: 772
        elide: Text.ElideRight
        text: view.page.rules
        color: "#8a1010"
        font.pixelSize: 12
    }
    Text {
        objectName: "reportMoreKeys"
        textFormat: Text.PlainText
        x: 14
        y: 600 - 40
        width: 772
        elide: Text.ElideRight
        text: view.page.moreKeys
        color: view.soft
        font.pixelSize: 11
    }

    // The keys.
    Text {
        objectName: "reportKeys"
        textFormat: Text.PlainText
        x: 14
        y: 600 - 24
        text: view.page.keys
        color: view.soft
        font.pixelSize: 13
    }
}
