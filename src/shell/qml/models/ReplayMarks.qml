import QtQuick
import QtQuick3D

// The explanation replay's marks, flat on the road like its paint: strips (lines, dashes, bars
// across the way) and discs, laid out in the ground's frame under this node, which the replay
// moves with the world. Unlit, as road paint is. The replay's model gives every figure.
Node {
    property QtObject marks: null

    Repeater3D {
        model: marks
        delegate: Model {
            required property vector3d place
            required property real turn
            required property vector3d size
            required property color colour
            required property bool round
            source: round ? "#Cylinder" : "#Cube"
            position: place
            eulerRotation.y: turn
            scale: size
            castsShadows: false
            receivesShadows: false
            materials: PrincipledMaterial {
                lighting: PrincipledMaterial.NoLighting
                baseColor: colour
                alphaMode: PrincipledMaterial.Blend
            }
        }
    }
}
