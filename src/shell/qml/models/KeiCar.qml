import QtQuick
import QtQuick3D

// A white kei car, the boxy Japanese light car: 1.475 wide, 1.65 high, 3.4 long, with the
// yellow number plates of its class. Origin 1.3 above the road (the wheels reach y -1.3, the
// roof y 0.35), front toward -Z. Rows: [x, y, z, width, height, depth, colour, rx, ry, rz].
Node {
    id: car

    property color paint: "#f4f3ee"
    readonly property color glass: "#27313b"
    readonly property color trim: "#55595e"

    Parts {
        roughness: 0.3
        fill: 0.08
        rows: [
            // Lower body, bumpers and the short bonnet.
            [0, -0.78, 0, 1.46, 0.56, 3.34, car.paint],
            [0, -0.94, -1.645, 1.47, 0.2, 0.09, car.trim],
            [0, -0.94, 1.645, 1.47, 0.2, 0.09, car.trim],
            [0, -0.43, -1.275, 1.42, 0.14, 0.8, car.paint],
            // Cabin and roof; the windscreen pillars follow the rake of the Wedge below.
            [0, -0.095, 0.4, 1.4, 0.81, 2.55, car.paint],
            [0, 0.33, 0.42, 1.36, 0.04, 2.47, "#e6e6e2"],
            [-0.675, -0.0275, -1.0225, 0.05, 0.73, 0.06, car.paint, 23.9, 0, 0],
            [0.675, -0.0275, -1.0225, 0.05, 0.73, 0.06, car.paint, 23.9, 0, 0],
            // Side windows with the pillars between them, and the rear window.
            [-0.705, 0.06, 0.4, 0.02, 0.4, 2.3, car.glass],
            [0.705, 0.06, 0.4, 0.02, 0.4, 2.3, car.glass],
            [-0.712, 0.06, 0.3, 0.02, 0.42, 0.1, car.paint],
            [0.712, 0.06, 0.3, 0.02, 0.42, 0.1, car.paint],
            [-0.712, 0.06, 1.12, 0.02, 0.42, 0.08, car.paint],
            [0.712, 0.06, 1.12, 0.02, 0.42, 0.08, car.paint],
            [0, 0.06, 1.68, 1.2, 0.4, 0.02, car.glass],
            // Head lamps, grille, tail lamps and the yellow kei number plates.
            [-0.48, -0.6, -1.675, 0.3, 0.15, 0.02, "#eef3f6"],
            [0.48, -0.6, -1.675, 0.3, 0.15, 0.02, "#eef3f6"],
            [0, -0.6, -1.675, 0.5, 0.1, 0.02, "#2e3236"],
            [-0.63, -0.55, 1.675, 0.14, 0.3, 0.02, "#c0202a"],
            [0.63, -0.55, 1.675, 0.14, 0.3, 0.02, "#c0202a"],
            [0, -0.93, -1.694, 0.33, 0.165, 0.012, "#f0cf33"],
            [0, -0.7, 1.678, 0.33, 0.165, 0.012, "#f0cf33"],
            // Door mirrors, folded close so they stay inside the car's width.
            [-0.705, -0.24, -0.82, 0.06, 0.09, 0.12, "#2b2e31"],
            [0.705, -0.24, -0.82, 0.06, 0.09, 0.12, "#2b2e31"]
        ]
    }

    // The raked windscreen: the front half of a wedge standing out of the bonnet; its sides
    // show as small quarter windows under the pillars.
    Wedge {
        position: Qt.vector3d(0, -0.36, -0.875)
        length: 1.36; depth: 0.59; height: 1.33
        color: car.glass
    }

    // Wheels and hub caps.
    Parts {
        source: "meshes/cylinder.mesh"
        roughness: 0.6
        rows: {
            const r = [];
            for (const [x, z] of [[-0.655, -1.12], [0.655, -1.12], [-0.655, 1.12], [0.655, 1.12]]) {
                r.push([x, -1.03, z, 0.54, 0.16, 0.54, "#1d1e20", 0, 0, 90]);
                r.push([x, -1.03, z, 0.3, 0.165, 0.3, "#b9bcc0", 0, 0, 90]);
            }
            return r;
        }
    }
}
