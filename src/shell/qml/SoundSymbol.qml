// A small speaker: with sound waves when sound is on, crossed out when it is off, hollow and struck
// through when there is no sound device, and with loud amber waves while the horn sounds. The shell
// gives `sound` (0 on, 1 off, 2 no device), `horn` and the tooltip `tip` (Panel.qml binds them).
import QtQuick
import QtQuick.Controls

Item {
    id: symbol
    property int sound: 1
    property bool horn: false
    property string tip: ""

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const c = getContext("2d");
            const w = width, h = height, s = Math.min(w, h) / 40;
            c.reset();
            c.save();
            c.scale(s, s);
            c.lineJoin = "round";
            c.lineCap = "round";
            // The speaker: a box and its cone, facing right.
            c.beginPath();
            c.moveTo(5, 15); c.lineTo(11, 15); c.lineTo(19, 7); c.lineTo(19, 33); c.lineTo(11, 25);
            c.lineTo(5, 25); c.closePath();
            if (symbol.sound === 2) {
                c.lineWidth = 2; c.strokeStyle = theme.speakerGone; c.stroke();
            } else {
                c.fillStyle = theme.speaker; c.fill();
            }
            if (symbol.sound === 0 || symbol.horn) {
                // Waves: green while sound is on, three amber ones while the horn sounds.
                c.lineWidth = symbol.horn ? 3 : 2.4;
                c.strokeStyle = symbol.horn ? theme.hornOn : theme.soundOn;
                const waves = symbol.horn ? [6, 11, 16] : [6, 11];
                for (const r of waves) {
                    c.beginPath(); c.arc(19, 20, r, -Math.PI / 4, Math.PI / 4, false); c.stroke();
                }
            }
            if (symbol.sound === 1 && !symbol.horn) {
                // Muted: a red cross beside the cone.
                c.lineWidth = 3; c.strokeStyle = theme.soundOff;
                c.beginPath(); c.moveTo(24, 14); c.lineTo(35, 26); c.moveTo(35, 14); c.lineTo(24, 26); c.stroke();
            }
            if (symbol.sound === 2) {
                // No device: struck through.
                c.lineWidth = 3; c.strokeStyle = theme.soundOff;
                c.beginPath(); c.moveTo(4, 36); c.lineTo(36, 4); c.stroke();
            }
            c.restore();
        }
    }
    Component.onCompleted: canvas.requestPaint()
    onSoundChanged: canvas.requestPaint()
    onHornChanged: canvas.requestPaint()

    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 400
}
