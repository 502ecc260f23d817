// The replay's bar along the bottom of the view: where the replay is, how long the ride is, how
// fast it plays and where the drives lie. The replay writes its ReplayBarModel, which works out
// every figure; nothing here moves by itself.
import QtQuick
import Torvelin.Ride

Rectangle {
    height: 32
    z: 1000
    color: theme.replayBar

    ReplayBarModel {
        id: figures
        trackWidth: track.width
    }

    Rectangle {
        id: track
        x: 8
        y: 5
        width: parent.width - 16
        height: 6
        color: theme.replayTrack
        Repeater {
            model: figures
            Rectangle {
                required property real spanX
                required property real spanWidth
                x: spanX
                width: spanWidth
                height: track.height
                color: theme.replayDrive
                // Where the drive starts: drives that follow one another without a tick between
                // them (the engine stopped and started again) still read as two.
                Rectangle {
                    y: -2
                    width: 2
                    height: parent.height + 4
                    color: theme.replayDriveStart
                }
            }
        }
        // A lesson's moments: each hazard's onset, the moment it could first be seen, the reaction.
        Repeater {
            model: figures.moments
            Rectangle {
                required property var modelData
                objectName: "replayMoment"
                x: modelData.x
                y: -4
                width: 2
                height: track.height + 8
                color: modelData.colour
            }
        }
        Rectangle {
            objectName: "replayCursor"
            x: figures.cursorX
            y: -3
            width: 3
            height: track.height + 6
            color: theme.replayCursor
        }
    }

    Text {
        objectName: "replayLine"
        textFormat: Text.PlainText
        x: 8
        y: 13
        color: theme.replayText
        font.pixelSize: 13
        text: figures.line
    }

    // A ride with a lesson: its title and the replay's keys above the bar, and from above what
    // each mark on the road means.
    Rectangle {
        visible: figures.lesson !== ""
        y: -height
        width: parent.width
        height: 34
        color: theme.replayBar
        Text {
            objectName: "replayLesson"
            textFormat: Text.PlainText
            x: 8
            y: 2
            color: theme.replayText
            font.pixelSize: 13
            font.bold: true
            text: figures.lesson
        }
        Text {
            objectName: "replayKeys"
            textFormat: Text.PlainText
            x: 8
            y: 18
            color: theme.replayText
            font.pixelSize: 11
            text: figures.keys
        }
    }
    Rectangle {
        objectName: "replayLegend"
        visible: figures.legendShown
        // In the view's top left corner, over the row of houses rather than the street.
        x: 0
        y: -parent.y
        width: legendRows.width + 12
        height: legendRows.height + 8
        color: theme.replayBar
        Column {
            id: legendRows
            x: 6
            y: 4
            spacing: 1
            Repeater {
                model: figures.legend
                Row {
                    required property var modelData
                    spacing: 5
                    Rectangle {
                        y: 2
                        width: 8
                        height: 8
                        color: modelData.colour
                    }
                    Text {
                        textFormat: Text.PlainText
                        color: theme.replayText
                        font.pixelSize: 10
                        text: modelData.text
                    }
                }
            }
        }
    }
}
