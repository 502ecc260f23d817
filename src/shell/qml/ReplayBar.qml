// The replay's bar along the bottom of the view: where the replay is, how long the ride is, how
// fast it plays and where the drives lie. The replay controller writes every property; nothing
// here moves by itself.
import QtQuick

Rectangle {
    property real time: 0       // seconds from the start of the ride file
    property real length: 0     // seconds the whole ride file lasts
    property real speed: 1
    property bool paused: false
    property var drives: []     // [{from: seconds, to: seconds}], one per drive
    property string driveText: ""

    height: 32
    z: 1000
    color: "#d0182028"

    function clock(seconds) {
        const minutes = Math.floor(seconds / 60)
        const rest = seconds - minutes * 60
        return minutes + ":" + (rest < 10 ? "0" : "") + rest.toFixed(1)
    }

    Rectangle {
        id: track
        x: 8
        y: 5
        width: parent.width - 16
        height: 6
        color: "#505a64"
        Repeater {
            model: drives
            Rectangle {
                x: length > 0 ? modelData.from / length * track.width : 0
                width: Math.max(2, length > 0 ? (modelData.to - modelData.from) / length * track.width : 0)
                height: track.height
                color: "#4fa3e0"
                // Where the drive starts: drives that follow one another without a tick between
                // them (the engine stopped and started again) still read as two.
                Rectangle {
                    y: -2
                    width: 2
                    height: parent.height + 4
                    color: "#f0c040"
                }
            }
        }
        Rectangle {
            objectName: "replayCursor"
            x: (length > 0 ? Math.min(1, time / length) : 0) * track.width - 1
            y: -3
            width: 3
            height: track.height + 6
            color: "white"
        }
    }

    Text {
        textFormat: Text.PlainText
        x: 8
        y: 13
        color: "white"
        font.pixelSize: 13
        text: (paused ? "\u275a\u275a  " : "\u25b6  ") + clock(time) + " / " + clock(length) +
              "    " + speed + "\u00d7    " + driveText
    }
}
