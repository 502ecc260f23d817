import QtQuick
import QtQuick3D

// The front and rear turn-signal lenses of one side (same origin as Scooter): the front one
// wraps round the corner of the handlebar cover where the rider sees it, the rear one sits at
// the end of the lamp housing. Lit: glowing amber with a soft haze round each lens so the
// blink carries in daylight; unlit: a pale amber lens.
Node {
    id: lamps
    property bool left: true
    property bool lit: false
    readonly property real side: left ? -1 : 1

    Parts {
        unlit: lamps.lit
        roughness: 0.15
        rows: [
            [lamps.side * 0.225, 0.76, -0.6, 0.08, 0.06, 0.11, lamps.lit ? "#ffa41c" : "#e0b36a", 0, lamps.side * -20, 0],
            [lamps.side * 0.195, 0.07, 0.86, 0.06, 0.07, 0.03, lamps.lit ? "#ffa41c" : "#e0b36a"]
        ]
    }
    Parts {
        visible: lamps.lit
        source: "meshes/sphere.mesh"
        unlit: true
        alpha: 0.45
        rows: [
            [lamps.side * 0.235, 0.76, -0.61, 0.16, 0.13, 0.16, "#ffb030"],
            [lamps.side * 0.2, 0.07, 0.874, 0.16, 0.16, 0.01, "#ffb030"]
        ]
    }
}
