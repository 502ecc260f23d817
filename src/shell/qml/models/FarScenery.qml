import QtQuick
import QtQuick3D
import Torvelin.Scene

// Scenery on the horizon, about 500 from the scooter, some 1000 wide and up to 150 high:
// kind 0 hills with a far town at their feet, 1 a forested ridge, 2 pale mountains.
// Its parts live in an inner node turned to face the scene's origin (where the scooter stays)
// whatever turn the placement gives, and they all stand on the near side of the origin, so
// the sky backdrop, which can pass right through this spot, always stays behind them.
// The hills are one mesh per scenery (HillGeometry): slopes with wandering ridge lines, shaded
// by a sun fixed to them and hazier toward the ridges, in colours baked into the mesh. The town
// blocks and cedars at their feet are plain unlit primitives: at this distance the air flattens
// them into layers.
Node {
    id: scenery
    property int kind: 0

    readonly property real towardOrigin: Math.atan2(-scenePosition.x, -scenePosition.z)
    // Hills: [x, z, width, height, depth, colour, seed, ruggedness]; heights are above the ground.
    readonly property var hills: [
        // kind 0: hills, and a town of pale blocks in front of them.
        [
            [-260, 5, 640, 68, 30, "#9fb5ab", 11, 0.35],
            [230, 7, 700, 54, 30, "#98b0a4", 12, 0.3],
            [-20, 0, 1150, 36, 14, "#b2c4c4", 13, 0.25],
            [60, 26, 520, 24, 20, "#86a08f", 14, 0.4]
        ],
        // kind 1: a forested ridge.
        [
            [-200, 5, 760, 62, 30, "#56755c", 21, 0.5],
            [260, 10, 640, 50, 30, "#4e6d55", 22, 0.5],
            [0, 30, 1100, 24, 20, "#45644b", 23, 0.4]
        ],
        // kind 2: pale mountains, layered paler with distance.
        [
            [-180, 0, 560, 150, 14, "#b9c7d4", 31, 0.7],
            [240, 0, 620, 120, 14, "#bfcbd8", 32, 0.65],
            [-10, 15, 1100, 42, 20, "#abbbc8", 33, 0.4],
            [330, 20, 500, 36, 20, "#a2b4c0", 34, 0.45],
            [-360, 25, 420, 31, 20, "#9db0bb", 35, 0.45]
        ]
    ]
    // What stands at their feet: [shape, x, y, z, width, height, depth, colour].
    readonly property var parts: [
        // kind 0: a town of pale blocks and a chimney.
        [
            ["#Cube", -150, 9, 60, 26, 18, 8, "#d7d9d8"],
            ["#Cube", -122, 14, 62, 18, 28, 8, "#c8ccce"],
            ["#Cube", -95, 7, 60, 30, 14, 8, "#dedcd5"],
            ["#Cube", -40, 11, 62, 22, 22, 8, "#cfd2d3"],
            ["#Cube", 20, 6, 60, 34, 12, 8, "#d9d6cf"],
            ["#Cube", 58, 16, 62, 14, 32, 8, "#c4c9cc"],
            ["#Cube", 110, 8, 60, 28, 16, 8, "#dcdad3"],
            ["#Cylinder", 82, 28, 62, 2.5, 56, 2.5, "#c98a80"]
        ],
        // kind 1: a serrated line of cedars along the ridge's foot.
        [
            ["#Cone", -330, 0, 60, 34, 40, 6, "#405f47"],
            ["#Cone", -250, 0, 60, 40, 52, 6, "#3d5b44"],
            ["#Cone", -165, 0, 60, 30, 36, 6, "#42624a"],
            ["#Cone", -90, 0, 60, 36, 48, 6, "#3d5b44"],
            ["#Cone", 5, 0, 60, 32, 40, 6, "#405f47"],
            ["#Cone", 95, 0, 60, 42, 54, 6, "#3b5942"],
            ["#Cone", 190, 0, 60, 30, 38, 6, "#42624a"],
            ["#Cone", 285, 0, 60, 38, 46, 6, "#3d5b44"]
        ],
        // kind 2: nothing but the mountains.
        []
    ]
    readonly property int k: Math.max(0, Math.min(2, kind))

    Node {
        // Undo the placement's turn, then face the origin.
        rotation: {
            const q = scenery.sceneRotation;
            const inverse = Qt.quaternion(q.scalar, -q.x, -q.y, -q.z);
            const a = scenery.towardOrigin / 2;
            return inverse.times(Qt.quaternion(Math.cos(a), 0, Math.sin(a), 0));
        }

        Model {
            objectName: "hills"
            castsShadows: false
            receivesShadows: false
            geometry: HillGeometry {
                hills: scenery.hills[scenery.k]
            }
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                vertexColorsEnabled: true
                diffuseColor: "#ffffff"
                cullMode: Material.NoCulling
            }
        }
        Repeater3D {
            model: ["#Cube", "#Cone", "#Cylinder"]
            delegate: Parts {
                readonly property string shape: modelData
                // Our low-polygon meshes in place of Qt's heavy built-in ones.
                source: ({ "#Cylinder": "meshes/cylinder.mesh" })[shape] || shape
                unlit: true
                receivesShadows: false
                rows: scenery.parts[scenery.k]
                      .filter(p => p[0] === shape)
                      .map(p => [p[1], p[2], p[3], p[4], p[5], p[6], p[7]])
            }
        }
    }
}
