import QtQuick
import QtQuick3D

// The rider's scooter: a small step-through 50 cc scooter, 0.8 wide, 1.5 high, 1.75 long.
// Origin 0.6 above the road (the wheels reach y -0.6), front toward -Z. The lamp lenses are
// separate models (RearLamp, TurnLamps) that sit on the housings drawn here.
// Rows: [x, y, z, width, height, depth, colour, rx, ry, rz] (see Parts).
Node {
    id: scooter

    readonly property color paint: "#7cc4b4"     // mint body
    readonly property color cream: "#f1eadb"
    readonly property color dark: "#2c2f33"
    readonly property color rubber: "#1d1e20"
    readonly property color chrome: "#c9ccd0"

    // Cylinders: wheels (axles across X), hubs, exhaust, steering column, speedometer, grips,
    // mirror stalks and mirror backs.
    Parts {
        source: "meshes/cylinder.mesh"
        roughness: 0.55
        rows: [
            [0, -0.38, -0.6, 0.44, 0.11, 0.44, scooter.rubber, 0, 0, 90],
            [0, -0.38, -0.6, 0.24, 0.125, 0.24, scooter.chrome, 0, 0, 90],
            [0, -0.38, 0.58, 0.44, 0.12, 0.44, scooter.rubber, 0, 0, 90],
            [0, -0.38, 0.58, 0.22, 0.135, 0.22, scooter.chrome, 0, 0, 90],
            [0.16, -0.42, 0.5, 0.1, 0.52, 0.1, "#3a3b3e", 90, 0, 0],
            [0, 0.58, -0.56, 0.09, 0.3, 0.09, scooter.dark, 12, 0, 0],
            [0, 0.815, -0.5, 0.13, 0.02, 0.1, "#ecebe4", -25, 0, 0],
            [-0.3, 0.745, -0.5, 0.05, 0.14, 0.05, scooter.rubber, 0, 0, 90],
            [0.3, 0.745, -0.5, 0.05, 0.14, 0.05, scooter.rubber, 0, 0, 90],
            [-0.25, 0.79, -0.5, 0.018, 0.12, 0.018, scooter.dark, 0, 0, 25],
            [0.25, 0.79, -0.5, 0.018, 0.12, 0.018, scooter.dark, 0, 0, -25],
            [-0.29, 0.835, -0.5, 0.13, 0.03, 0.11, scooter.dark, 90, 0, 0],
            [0.29, 0.835, -0.5, 0.13, 0.03, 0.11, scooter.dark, 90, 0, 0]
        ]
    }
    // Boxes: engine unit, floorboard and its mat, the rear cowl rising a little toward the
    // tail with a cream stripe on its flanks, the dark lamp housing across the back (under
    // the lenses of RearLamp and TurnLamps), the white 50 cc number plate on its bracket,
    // the grab rail, and the cream inner face of the leg shield.
    Parts {
        roughness: 0.45
        rows: [
            [-0.1, -0.33, 0.42, 0.13, 0.16, 0.6, "#4a4d52"],
            [0, -0.33, -0.14, 0.38, 0.12, 0.56, scooter.paint],
            [0, -0.265, -0.14, 0.34, 0.012, 0.5, scooter.dark],
            [0, -0.03, 0.48, 0.42, 0.3, 0.74, scooter.paint, -6, 0, 0],
            [0, -0.05, 0.5, 0.425, 0.035, 0.6, scooter.cream, -6, 0, 0],
            [0, 0.07, 0.855, 0.46, 0.1, 0.03, scooter.dark],
            [0, -0.12, 0.855, 0.17, 0.12, 0.012, "#f4f4f2", -12, 0, 0],
            [0, -0.12, 0.845, 0.19, 0.14, 0.015, scooter.dark],
            [0, 0.26, 0.8, 0.34, 0.035, 0.1, scooter.chrome],
            [0, 0.08, -0.44, 0.4, 0.7, 0.05, scooter.cream, 12, 0, 0]
        ]
    }
    // Rounded shells: the top of the cowl, the seat, leg shield and nose, front fender and the
    // handlebar cover.
    Parts {
        source: "meshes/sphere.mesh"
        roughness: 0.4
        rows: [
            [0, 0.12, 0.46, 0.42, 0.2, 0.84, scooter.paint, -6, 0, 0],
            [0, 0.25, 0.38, 0.36, 0.16, 0.74, "#3b2b24"],
            [0, 0.1, -0.52, 0.52, 0.95, 0.26, scooter.paint, 12, 0, 0],
            [0, -0.15, -0.62, 0.2, 0.14, 0.5, scooter.paint],
            [0, 0.74, -0.54, 0.46, 0.16, 0.26, scooter.cream]
        ]
    }
    // What shines by itself: the headlight in the nose of the handlebar cover, and the mirror
    // glasses showing the pale sky behind.
    Parts {
        source: "meshes/cylinder.mesh"
        unlit: true
        rows: [
            [0, 0.73, -0.665, 0.15, 0.04, 0.1, "#fff6d8", 90, 0, 0],
            [-0.29, 0.835, -0.482, 0.11, 0.005, 0.09, "#aebfcc", 90, 0, 0],
            [0.29, 0.835, -0.482, 0.11, 0.005, 0.09, "#aebfcc", 90, 0, 0]
        ]
    }
}
