import QtQuick
import QtQuick3D

// The cross street: the same asphalt and edge lines as the main street, 900 long along its
// local Z. Turned 90 degrees it runs along X; the wrap-around keeps its centre near the
// scooter's X, and 450 to each side reaches past the horizon both ways.
Road {
    length: 900
}
