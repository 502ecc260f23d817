import QtQuick
import QtQuick3D

// A fair-weather cumulus about 80 across: a flat base of wide puffs with rounder heaps on top.
// The clouds hang in the sky at odd turns; the puffs sit in an inner node that undoes
// whatever turn the cloud is given, so every cloud floats level with its flat base down.
Node {
    id: cloud

    Node {
        // The inverse of the cloud's turn in the scene (a unit quaternion's conjugate).
        rotation: Qt.quaternion(cloud.sceneRotation.scalar, -cloud.sceneRotation.x,
                                -cloud.sceneRotation.y, -cloud.sceneRotation.z)

        Parts {
            source: "meshes/sphere.mesh"
            roughness: 1.0
            // Bright white with a little shading underneath, never grey.
            fill: 0.57
            rows: [
                [0, 0, 0, 52, 16, 36, "#ffffff"],
                [-24, -1, 5, 36, 12, 26, "#ffffff"],
                [26, -1, -4, 34, 12, 28, "#ffffff"],
                [-8, 8, -2, 30, 20, 26, "#ffffff"],
                [12, 9, 3, 26, 18, 22, "#ffffff"],
                [-22, 5, 4, 20, 13, 18, "#ffffff"],
                [3, 14, -1, 18, 15, 16, "#ffffff"]
            ]
        }
    }
}
