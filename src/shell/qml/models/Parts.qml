import QtQuick
import QtQuick3D

// Many primitives of one shape and one finish drawn in a single draw call (instancing), each
// with its own place, size, turn and colour. Software rendering pays for every draw call, so
// the models gather their boxes, balls, cylinders and cones here instead of one Model each.
// Sizes are in scene units (the meshes are 100 across; #Cone stands on its base, the others
// are centred). Use meshes/sphere.mesh and meshes/cylinder.mesh rather than Qt's #Sphere and
// #Cylinder, whose thousands of triangles a software rasteriser pays dearly for.
// One row per primitive: [x, y, z, width, height, depth, colour, rx, ry, rz], the turn
// (degrees about X, then Y, then Z) being optional.
Model {
    id: parts
    property var rows: []
    property real roughness: 0.7
    property bool unlit: false
    // As Part.fill, but in grey: the colours of the rows are only known per instance.
    property real fill: 0.0
    property real alpha: 1.0
    // Plain diffuse shading instead of the physically based one: about half the cost per pixel
    // in a software rasteriser, for parts that cover much of the screen (buildings, lines).
    property bool plain: false

    source: "#Cube"
    // With no rows the model would draw its mesh once, uninstanced: hide it instead.
    visible: rows.length > 0
    castsShadows: false
    instancing: InstanceList { id: table }
    materials: plain ? [plainFinish] : [finish]
    PrincipledMaterial {
        id: finish
        baseColor: "#ffffff"
        roughness: parts.roughness
        lighting: parts.unlit ? PrincipledMaterial.NoLighting : PrincipledMaterial.FragmentLighting
        emissiveFactor: Qt.vector3d(parts.fill, parts.fill, parts.fill)
        opacity: parts.alpha
    }
    DefaultMaterial {
        id: plainFinish
        diffuseColor: "#ffffff"
        lighting: parts.unlit ? DefaultMaterial.NoLighting : DefaultMaterial.FragmentLighting
        emissiveFactor: Qt.vector3d(parts.fill, parts.fill, parts.fill)
        opacity: parts.alpha
    }

    Component {
        id: entry
        InstanceListEntry {}
    }
    function build() {
        const old = table.instances;
        for (let i = 0; i < old.length; ++i) old[i].destroy();
        const made = [];
        for (const r of rows) {
            made.push(entry.createObject(table, {
                position: Qt.vector3d(r[0], r[1], r[2]),
                scale: Qt.vector3d(r[3] * 0.01, r[4] * 0.01, r[5] * 0.01),
                eulerRotation: Qt.vector3d(r[7] || 0, r[8] || 0, r[9] || 0),
                color: r[6]
            }));
        }
        table.instances = made;
    }
    onRowsChanged: build()
    Component.onCompleted: build()
}
