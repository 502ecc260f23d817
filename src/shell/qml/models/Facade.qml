import QtQuick

// The painted face of a building wall, drawn once into a texture (Building uses it through
// Texture.sourceItem): storeys of sliding windows, a shop front, a house entrance or an
// apartment's doors on the ground floor. Painting windows into a texture keeps each building
// to a handful of draw calls. Sizes are in scene units; `ppu` pixels per unit.
Item {
    id: face

    property real wide: 10          // units
    property real high: 6           // units
    property real ppu: 24
    property int floors: 2
    property real floorHeight: 3.0  // units
    property int columns: 3         // windows per upper storey
    property string ground: "windows"   // windows | shop | house | apartment | mart
    property int groundColumns: columns
    property color wall: "#eeeeee"
    property color frame: "#666666"
    property color glass: "#4d6378"
    property color parapet: Qt.darker(wall, 1.12)
    property bool lowerWood: false
    property bool tiles: false
    property bool railings: false
    property string flatSign: ""
    property color signBg: "#ffffff"
    property color signFg: "#222222"
    property color band: "transparent"
    property color band2: "transparent"
    property int seed: 1

    width: Math.round(wide * ppu)
    height: Math.round(high * ppu)

    function rnd(i) {
        const x = Math.sin((seed * 97 + i) * 12.9898) * 43758.5453;
        return x - Math.floor(x);
    }
    function u(units) { return units * ppu; }
    // Pixel y of the top of storey `f` (0 = ground floor); the texture's y grows downward.
    function floorTop(f) { return height - u((f + 1) * floorHeight); }

    Rectangle { anchors.fill: parent; color: face.wall }

    // Fine tile joints of an apartment block's cladding.
    Repeater {
        model: face.tiles ? Math.floor(face.height / 6) : 0
        Rectangle { y: index * 6; width: face.width; height: 1; color: Qt.darker(face.wall, 1.06) }
    }
    // Vertical boards of a wooden ground floor.
    Rectangle {
        visible: face.lowerWood
        y: face.floorTop(0); width: face.width; height: face.u(face.floorHeight)
        color: "#6a4a32"
        Row {
            Repeater {
                model: Math.ceil(face.width / 9)
                Rectangle { width: 9; height: face.u(face.floorHeight); color: index % 2 ? "#664730" : "#6d4c34"
                    Rectangle { width: 1; height: parent.height; color: "#573c28" } }
            }
        }
    }
    // The storey lines, and the parapet or eave band above the top storey.
    Repeater {
        model: face.floors - 1
        Rectangle { y: face.floorTop(index) - 2; width: face.width; height: 3; color: Qt.darker(face.wall, 1.15) }
    }
    Rectangle {
        visible: face.floorTop(face.floors - 1) > 0
        width: face.width; height: Math.max(0, face.floorTop(face.floors - 1))
        color: face.parapet
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 3; color: Qt.darker(face.parapet, 1.2) }
    }

    // A sliding window: two panes in a frame, a curtain drawn in some of them.
    component SlidingWindow: Rectangle {
        property int n: 0
        color: face.frame
        Rectangle {
            x: 2; y: 2; width: parent.width - 4; height: parent.height - 4
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.lighter(face.glass, 1.35) }
                GradientStop { position: 0.55; color: face.glass }
                GradientStop { position: 1.0; color: Qt.darker(face.glass, 1.5) }
            }
        }
        Rectangle {
            visible: face.rnd(parent.n) < 0.55
            x: face.rnd(parent.n + 50) < 0.5 ? 2 : parent.width / 2
            y: 2; width: parent.width / 2 - 2; height: parent.height - 4
            color: ["#efe6d2", "#d9e4e8", "#f0d9cf", "#e6e1c8"][Math.floor(face.rnd(parent.n + 9) * 4)]
            opacity: 0.9
        }
        Rectangle { x: parent.width / 2 - 1; width: 2; height: parent.height; color: face.frame }
    }

    // Upper storeys: evenly spaced windows, with balcony railings in front where asked.
    Repeater {
        model: Math.max(0, face.floors - 1)
        Item {
            id: storey
            readonly property int f: index + 1
            y: face.floorTop(f); width: face.width; height: face.u(face.floorHeight)
            Repeater {
                model: face.columns
                SlidingWindow {
                    n: storey.f * 10 + index
                    width: face.u(1.7); height: face.u(1.35)
                    x: (index + 0.5) * face.width / face.columns - width / 2
                    y: face.u(0.75)
                }
            }
            Rectangle {
                visible: face.railings
                y: parent.height - face.u(1.05); width: parent.width; height: face.u(1.0)
                color: "#d6dadd"; opacity: 0.85
                Row {
                    anchors.fill: parent
                    Repeater { model: Math.ceil(face.width / 6); Rectangle { width: 6; height: face.u(1.0); color: "transparent"
                        Rectangle { width: 1; height: parent.height; color: "#9aa1a6" } } }
                }
                Rectangle { width: parent.width; height: 3; color: "#8c9398" }
            }
        }
    }

    // Ground floor.
    Item {
        id: groundFloor
        y: face.floorTop(0); width: face.width; height: face.u(face.floorHeight)

        // Plain windows (a side wall) or a house: windows with a sliding lattice entrance.
        Repeater {
            model: (face.ground === "windows" || face.ground === "house" || face.ground === "apartment")
                   ? face.groundColumns : 0
            SlidingWindow {
                readonly property bool isDoor: face.ground !== "windows" && index === Math.floor(face.groundColumns / 2)
                visible: !isDoor
                n: index
                width: face.u(1.7); height: face.u(1.25)
                x: (index + 0.5) * face.width / face.groundColumns - width / 2
                y: face.u(0.8)
            }
        }
        // The entrance: a lattice door for a house, a glazed door under a canopy for flats.
        Rectangle {
            visible: face.ground === "house" || face.ground === "apartment"
            readonly property int slot: Math.floor(face.groundColumns / 2)
            width: face.u(1.8); height: face.u(2.1)
            x: (slot + 0.5) * face.width / face.groundColumns - width / 2
            y: parent.height - height
            color: face.frame
            Grid {
                x: 3; y: 3; columns: face.ground === "house" ? 6 : 2; spacing: 2
                Repeater {
                    model: face.ground === "house" ? 6 * 7 : 2
                    Rectangle {
                        width: face.ground === "house" ? (face.u(1.8) - 16) / 6 : (face.u(1.8) - 8) / 2
                        height: face.ground === "house" ? (face.u(2.1) - 18) / 7 : face.u(2.1) - 6
                        color: face.ground === "house" ? "#e9e2cf" : Qt.darker(face.glass, 1.2)
                    }
                }
            }
        }
        // A shop front: sign band, glazing with goods on shelves, a glass door in the middle.
        Item {
            visible: face.ground === "shop" || face.ground === "mart"
            anchors.fill: parent
            Rectangle {
                x: face.u(0.25); y: face.u(0.55); width: parent.width - face.u(0.5); height: parent.height - face.u(0.55)
                color: face.frame
                Rectangle {
                    x: 3; y: 3; width: parent.width - 6; height: parent.height - 3
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Qt.lighter(face.glass, 1.5) }
                        GradientStop { position: 1.0; color: Qt.darker(face.glass, 1.6) }
                    }
                    // Shelves of goods behind the glass.
                    Repeater {
                        model: 3
                        Row {
                            readonly property int shelf: index
                            y: parent.height * (0.3 + 0.22 * index); x: 4; spacing: 2
                            Repeater {
                                model: Math.floor((face.width - 20) / 9)
                                Rectangle {
                                    width: 7; height: face.u(0.3) * (0.6 + face.rnd(index + 30 * parent.shelf) * 0.4)
                                    anchors.bottom: parent.bottom
                                    color: ["#d9534f", "#f0ad4e", "#5bc0de", "#f7f3e8", "#6fb36b", "#e8d36a"][Math.floor(face.rnd(index * 3 + parent.shelf) * 6)]
                                    opacity: 0.8
                                }
                            }
                        }
                    }
                }
                // Mullions and the door.
                Repeater {
                    model: 3
                    Rectangle { x: (index + 1) * parent.width / 4 - 1; width: 3; height: parent.height; color: face.frame }
                }
                Rectangle {
                    x: parent.width / 2 - face.u(0.7); width: face.u(1.4); y: face.u(0.3); height: parent.height - face.u(0.3)
                    color: face.frame
                    Rectangle { x: 3; y: 3; width: parent.width - 6; height: parent.height - 3; color: Qt.darker(face.glass, 1.3) }
                    Rectangle { x: parent.width / 2 - 1; width: 2; height: parent.height; color: face.frame }
                }
            }
            // The sign band over the glazing.
            Rectangle {
                width: parent.width; height: face.u(0.55)
                color: face.flatSign.length ? face.signBg : face.frame
                Text {
                    anchors.centerIn: parent
                    text: face.flatSign
                    color: face.signFg
                    font.family: "IPAGothic"
                    font.bold: true
                    font.pixelSize: parent.height * 0.72
                }
            }
        }
    }
    // A colour band across the top of the ground floor (a shop's brand stripes).
    Rectangle {
        visible: face.band.a > 0
        y: face.floorTop(0) - face.u(0.35); width: face.width; height: face.u(0.2); color: face.band
    }
    Rectangle {
        visible: face.band2.a > 0
        y: face.floorTop(0) - face.u(0.15); width: face.width; height: face.u(0.15); color: face.band2
    }
}
