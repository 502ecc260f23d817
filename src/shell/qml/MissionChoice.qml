// One mission choice. It never takes keyboard focus, so every key reaches the form.
import QtQuick
import QtQuick.Controls

RadioButton {
    focusPolicy: Qt.NoFocus
    font.pixelSize: 12
    padding: 0
    spacing: 6
}
