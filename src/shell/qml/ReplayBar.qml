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
}
