// One mission choice. It never takes keyboard focus, so every key reaches the form.
import QtQuick
import QtQuick.Controls.Fusion
import QtQuick.Controls.Fusion.impl

RadioButton {
    id: choice
    focusPolicy: Qt.NoFocus
    font.pixelSize: 12
    padding: 0
    spacing: 6
    // At the left edge also without a text (the third, disabled choice).
    indicator: RadioIndicator {
        x: choice.leftPadding
        y: choice.topPadding + (choice.availableHeight - height) / 2
        control: choice
    }
}
