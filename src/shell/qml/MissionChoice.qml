// One mission choice. It never takes keyboard focus, so every key reaches the form.
import QtQuick
import QtQuick.Controls.Fusion

RadioButton {
    focusPolicy: Qt.NoFocus
    font.pixelSize: 12
    padding: 0
    spacing: 6
    // At the left edge also without a text (the third, disabled choice).
    indicator.x: leftPadding
}
