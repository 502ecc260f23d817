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
// them into layers. What each kind holds, and the inner node's turn, come from FarSceneryFigures.
Node {
    id: scenery
    property int kind: 0

    FarSceneryFigures {
        id: figures
        kind: scenery.kind
        place: scenery.scenePosition
        turn: scenery.sceneRotation
    }

    Node {
        rotation: figures.facing

        Model {
            objectName: "hills"
            castsShadows: false
            receivesShadows: false
            geometry: HillGeometry {
                hills: figures.hills
            }
            // White, the material's own colour, under the colours baked into the mesh.
            materials: DefaultMaterial {
                lighting: DefaultMaterial.NoLighting
                vertexColorsEnabled: true
                cullMode: Material.NoCulling
            }
        }
        // Our low-polygon meshes in place of Qt's heavy built-in ones.
        Parts {
            source: "#Cube"
            unlit: true
            receivesShadows: false
            rows: figures.cubes
        }
        Parts {
            source: "#Cone"
            unlit: true
            receivesShadows: false
            rows: figures.cones
        }
        Parts {
            source: "meshes/cylinder.mesh"
            unlit: true
            receivesShadows: false
            rows: figures.cylinders
        }
    }
}
