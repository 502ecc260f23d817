import QtQuick
import QtQuick3D

// One primitive of a model, sized in scene units. Qt's built-in meshes and our lighter
// meshes/sphere.mesh and meshes/cylinder.mesh are 100 units across (#Cone stands on its base at
// y 0, the others are centred), so `size` becomes the scale here once instead of in every model. Give `materials` to use a texture instead of a plain paint.
// `fill` adds a share of the part's own colour as emission: the light a wall gets from the
// open sky, so faces turned away from the sun keep their colour instead of going murky.
Model {
    id: part
    property vector3d size: Qt.vector3d(1, 1, 1)
    property color color: "#ffffff"
    property real roughness: 0.7
    property real metalness: 0.0
    property real fill: 0.0
    source: "#Cube"
    scale: Qt.vector3d(size.x * 0.01, size.y * 0.01, size.z * 0.01)
    materials: PrincipledMaterial {
        baseColor: part.color
        roughness: part.roughness
        metalness: part.metalness
        emissiveFactor: Qt.vector3d(part.color.r * part.fill, part.color.g * part.fill, part.color.b * part.fill)
    }
}
