// A line of text in its box. `fontSize` comes from the form.
import QtQuick

Text {
    property real fontSize: 12
    font.pixelSize: fontSize
    color: "black"
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideNone
    textFormat: Text.PlainText
}
