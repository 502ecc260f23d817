import QtQuick
import QtQuick3D

// A prism with a rhombic cross-section in the local YZ plane, running along X: `depth` across
// Z, `height` across Y, centred on the origin. Its corners lie on the axes, so hiding one half
// inside another part leaves a triangular prism (a gable, a windscreen's slope). Made from a
// cube turned 45 degrees inside a node stretched to the wanted proportions.
Node {
    id: wedge
    property real length: 1
    property real depth: 1
    property real height: 1
    property color color: "#ffffff"
    property real fill: 0.0      // as Part.fill
    property alias materials: body.materials
    scale: Qt.vector3d(length / Math.SQRT2, height / 2, depth / 2)

    Model {
        id: body
        source: "#Cube"
        eulerRotation.x: 45
        // 100-unit cube scaled so its diagonal across Y and Z is 2 and its length along X is 2.
        scale: Qt.vector3d(0.01 * Math.SQRT2, 0.01 * Math.SQRT2, 0.01 * Math.SQRT2)
        // Plain diffuse shading: gables are large on screen and this halves their cost.
        materials: DefaultMaterial {
            diffuseColor: wedge.color
            emissiveFactor: Qt.vector3d(wedge.color.r * wedge.fill, wedge.color.g * wedge.fill, wedge.color.b * wedge.fill)
        }
    }
}
