// A picture fitted into its box, keeping its proportions; it turns about its centre.
import QtQuick

Image {
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
    asynchronous: false
    cache: true
}
