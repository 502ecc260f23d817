import QtQuick
import QtQuick3D

// A broadleaf street tree (a zelkova): a trunk on the ground at the origin (the 1 x 1
// footprint that collisions use), forking into a round, light green crown about 7.5 high.
Node {
    Parts {
        source: "meshes/cylinder.mesh"
        roughness: 0.9
        rows: [
            [0, 1.5, 0, 0.45, 3.0, 0.45, "#6b5240"],
            [0.35, 3.2, 0, 0.22, 1.6, 0.22, "#6b5240", 0, 0, -30],
            [-0.3, 3.3, 0.1, 0.2, 1.6, 0.2, "#6b5240", 0, 0, 28]
        ]
    }
    Parts {
        source: "meshes/sphere.mesh"
        roughness: 0.85
        rows: [
            [0, 5.0, 0, 4.6, 4.0, 4.6, "#6fae45"],
            [-1.2, 4.4, 0.6, 2.8, 2.5, 2.8, "#78b84d"],
            [1.1, 4.6, -0.7, 2.8, 2.6, 2.8, "#66a33f"],
            [0.2, 6.3, 0.2, 2.8, 2.4, 2.8, "#82c256"]
        ]
    }
}
