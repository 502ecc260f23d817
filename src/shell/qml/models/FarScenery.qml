import QtQuick
import QtQuick3D

// Scenery on the horizon, about 500 from the scooter, some 1000 wide and up to 150 high:
// kind 0 hills with a far town at their feet, 1 a forested ridge, 2 pale mountains.
// Its parts live in an inner node turned to face the scene's origin (where the scooter stays)
// whatever turn the placement gives, and they all stand on the near side of the origin, so
// the sky backdrop, which can pass right through this spot, always stays behind them.
// Unlit, hazy colours: at this distance the air flattens everything into layers.
Node {
    id: scenery
    property int kind: 0

    readonly property real towardOrigin: Math.atan2(-scenePosition.x, -scenePosition.z)
    readonly property var parts: [
        // kind 0: hills, and a town of pale blocks in front of them.
        [
            ["#Sphere", -260, 0, 20, 640, 130, 30, "#a9bbb9"],
            ["#Sphere", 230, 0, 22, 700, 100, 30, "#a3b7b2"],
            ["#Sphere", -20, 0, 10, 1150, 70, 12, "#bccbd0"],
            ["#Sphere", 60, 0, 40, 520, 42, 30, "#93aa9f"],
            ["#Cube", -150, 9, 60, 26, 18, 8, "#d7d9d8"],
            ["#Cube", -122, 14, 62, 18, 28, 8, "#c8ccce"],
            ["#Cube", -95, 7, 60, 30, 14, 8, "#dedcd5"],
            ["#Cube", -40, 11, 62, 22, 22, 8, "#cfd2d3"],
            ["#Cube", 20, 6, 60, 34, 12, 8, "#d9d6cf"],
            ["#Cube", 58, 16, 62, 14, 32, 8, "#c4c9cc"],
            ["#Cube", 110, 8, 60, 28, 16, 8, "#dcdad3"],
            ["#Cylinder", 82, 28, 62, 2.5, 56, 2.5, "#c98a80"]
        ],
        // kind 1: a forested ridge with a serrated line of cedars along its foot.
        [
            ["#Sphere", -200, 0, 20, 760, 120, 30, "#5f7c66"],
            ["#Sphere", 260, 0, 25, 640, 95, 30, "#56745d"],
            ["#Sphere", 0, 0, 45, 1100, 45, 20, "#4b6a52"],
            ["#Cone", -330, 0, 60, 34, 40, 6, "#405f47"],
            ["#Cone", -250, 0, 60, 40, 52, 6, "#3d5b44"],
            ["#Cone", -165, 0, 60, 30, 36, 6, "#42624a"],
            ["#Cone", -90, 0, 60, 36, 48, 6, "#3d5b44"],
            ["#Cone", 5, 0, 60, 32, 40, 6, "#405f47"],
            ["#Cone", 95, 0, 60, 42, 54, 6, "#3b5942"],
            ["#Cone", 190, 0, 60, 30, 38, 6, "#42624a"],
            ["#Cone", 285, 0, 60, 38, 46, 6, "#3d5b44"]
        ],
        // kind 2: pale mountains, layered paler with distance.
        [
            ["#Cone", -180, 0, 8, 560, 150, 10, "#c3cfdb"],
            ["#Cone", 240, 0, 6, 620, 120, 10, "#c8d3de"],
            ["#Sphere", -10, 0, 25, 1100, 80, 20, "#b4c3cf"],
            ["#Sphere", 330, 0, 30, 500, 70, 20, "#abbcc8"],
            ["#Sphere", -360, 0, 35, 420, 60, 20, "#a6b8c2"]
        ]
    ]

    Node {
        // Undo the placement's turn, then face the origin.
        rotation: {
            const q = scenery.sceneRotation;
            const inverse = Qt.quaternion(q.scalar, -q.x, -q.y, -q.z);
            const a = scenery.towardOrigin / 2;
            return inverse.times(Qt.quaternion(Math.cos(a), 0, Math.sin(a), 0));
        }

        Repeater3D {
            model: ["#Sphere", "#Cube", "#Cone", "#Cylinder"]
            delegate: Parts {
                readonly property string shape: modelData
                // Our low-polygon meshes in place of Qt's heavy built-in ones.
                source: ({ "#Sphere": "meshes/sphere.mesh", "#Cylinder": "meshes/cylinder.mesh" })[shape] || shape
                unlit: true
                receivesShadows: false
                rows: scenery.parts[Math.max(0, Math.min(2, scenery.kind))]
                      .filter(p => p[0] === shape)
                      .map(p => [p[1], p[2], p[3], p[4], p[5], p[6], p[7]])
            }
        }
    }
}
