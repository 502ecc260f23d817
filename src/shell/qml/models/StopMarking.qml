import QtQuick
import QtQuick3D

// The road marking 止まれ ("stop"), 2.6 wide and 2 long, painted on the main street. Authored
// upright in the local XY plane with the top of the text toward +Y: the placement's turn of
// 270 degrees about X lays it face up on the road with the top of the text on the far side,
// so it reads for a rider coming toward it. It floats a hair above its origin so the paint
// never flickers into the asphalt, and it is unlit: road paint stays bright white beside the
// asphalt whatever the lights do.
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
            baseColorMap: Texture {
                source: "qrc:/pictures/StopMarking.png"
                generateMipmaps: true
                mipFilter: Texture.Linear
            }
        }
    }
}
