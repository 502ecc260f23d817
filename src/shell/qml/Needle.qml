// A dial needle: a white-smoke bar turning about its right-hand end (the dial's centre). At 0 it
// points left; angles grow clockwise.
import QtQuick

Rectangle {
    color: "whitesmoke"
    antialiasing: true
    transformOrigin: Item.Right
}
