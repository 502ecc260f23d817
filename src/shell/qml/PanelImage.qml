// A picture fitted into its box, keeping its proportions; it turns about its centre. An
// instrument's picture names itself and its reading in a tooltip (`tip`, written by the shell).
import QtQuick
import QtQuick.Controls

Image {
    property string tip: ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
    asynchronous: false
    cache: true

    HoverHandler {
        id: hover
        enabled: parent.tip !== ""
    }
    ToolTip.visible: hover.hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 400
}
