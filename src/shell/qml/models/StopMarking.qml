import QtQuick
import QtQuick3D

// The road marking 止まれ ("stop"), 2.6 wide and 2 long, painted on the main street. Authored
// upright in the local XY plane with the top of the text toward +Y: the placement's turn of
// 270 degrees about X lays it face up on the road with the top of the text on the far side,
// so it reads for a rider coming toward it. It floats a hair above its origin so the paint
// never flickers into the asphalt, and it is unlit: road paint stays bright white beside the
// asphalt whatever the lights do.
//
// Seen from far off, letters painted flat on the road shrink to a smudge; Japanese streets add a
// bold stop bar across the street and the red triangle 止まれ sign on a pole at the corner, and so
// does this view (what the rider sees only: the marking's place, size and rules are its own). The
// bar lies on the near side of the letters: a rider who stops at it has stopped before the marking,
// as the ride report asks. In this frame X is across the street, +Y toward the crossing and +Z up.
Node {
    Model {
        objectName: "stopPaint"
        source: "#Rectangle"
        position: Qt.vector3d(0, 0, 0.012)
        scale: Qt.vector3d(0.026, 0.02, 1)
        castsShadows: false
        receivesShadows: false
        materials: PrincipledMaterial {
            lighting: PrincipledMaterial.NoLighting
            baseColor: "#e6e6e2"
            alphaMode: PrincipledMaterial.Blend
            // No mipmaps: at a rider's low angle the road squeezes the letters along their length
            // many times more than across, and a mip level chosen for the length blurs them across
            // too. The letters' strokes are long along the road, so the full picture holds up.
            baseColorMap: Texture {
                source: "qrc:/pictures/StopMarking.png"
                generateMipmaps: false
                minFilter: Texture.Linear
                magFilter: Texture.Linear
            }
        }
    }
    // The stop bar: 60 cm of paint from edge line to edge line, just short of the letters (at 45 cm
    // it fell between the pixels from 30 m off).
    Model {
        objectName: "stopBar"
        source: "#Rectangle"
        position: Qt.vector3d(0, -1.45, 0.013)
        scale: Qt.vector3d(0.0242, 0.006, 1)
        castsShadows: false
        receivesShadows: false
        materials: PrincipledMaterial {
            lighting: PrincipledMaterial.NoLighting
            baseColor: "#f0f0ec"
        }
    }
    // The sign at the left corner (traffic keeps left), beside the bar, facing the rider: of an
    // enlarged size and high on its pole, so that from 30 m off it stands out as a red triangle
    // above the handlebar's line, not a speck.
    Model {
        objectName: "stopSignPole"
        source: "#Cylinder"
        position: Qt.vector3d(-1.8, -1.45, 1.25)
        eulerRotation.x: 90
        scale: Qt.vector3d(0.0006, 0.025, 0.0006)
        materials: PrincipledMaterial {
            baseColor: "#a8acb0"
            metalness: 0.3
            roughness: 0.5
        }
    }
    Model {
        objectName: "stopSign"
        source: "#Rectangle"
        position: Qt.vector3d(-1.8, -1.5, 2.45)
        eulerRotation.x: 90
        scale: Qt.vector3d(0.016, 0.0144, 1)
        castsShadows: false
        receivesShadows: false
        materials: PrincipledMaterial {
            // Unlit like the paint: a sign's red stays red in the headlight and at dusk alike.
            lighting: PrincipledMaterial.NoLighting
            alphaMode: PrincipledMaterial.Blend
            baseColorMap: Texture {
                source: "qrc:/pictures/StopSign.png"
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }
    }
}
