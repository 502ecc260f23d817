import QtQuick
import QtQuick3D

// One of a lesson's actors, drawn in the town's style: a car in another colour than the town's
// white kei car (origin 1.3 above the road like it), a child on the way home from school (1.1 m,
// feet at the origin, the yellow cap and red satchel every Japanese first-year wears) or a ball
// (0.22 across, resting on the road). The shell writes `kind`, the pose and visibility; the
// front is toward -Z as in every model.
Node {
    id: actor
    property string kind: ""
    // A car's brake lamps, lit while it brakes and stands after braking.
    property bool braking: false

    KeiCar {
        visible: actor.kind === "car"
        paint: "#3d6fb6"

        // Lit brake lamps over the car's own tail lamps, and a high-mounted one under the rear
        // window: bright red that glows in shade as well as in sun.
        Part { visible: actor.braking; position: Qt.vector3d(-0.63, -0.55, 1.69)
            size: Qt.vector3d(0.15, 0.31, 0.02); color: "#ff2a1a"; fill: 1.0 }
        Part { visible: actor.braking; position: Qt.vector3d(0.63, -0.55, 1.69)
            size: Qt.vector3d(0.15, 0.31, 0.02); color: "#ff2a1a"; fill: 1.0 }
        Part { visible: actor.braking; position: Qt.vector3d(0, 0.28, 1.69)
            size: Qt.vector3d(0.5, 0.05, 0.02); color: "#ff2a1a"; fill: 1.0 }
    }

    Node {
        visible: actor.kind === "child"
        readonly property color skin: "#e8c29f"
        // Legs in navy shorts and white socks, a light shirt, arms, head, cap and satchel.
        Part { position: Qt.vector3d(-0.07, 0.2, 0); size: Qt.vector3d(0.1, 0.4, 0.12); color: "#f2f2ee" }
        Part { position: Qt.vector3d(0.07, 0.2, 0); size: Qt.vector3d(0.1, 0.4, 0.12); color: "#f2f2ee" }
        Part { position: Qt.vector3d(0, 0.5, 0); size: Qt.vector3d(0.3, 0.22, 0.17); color: "#27355a" }
        Part { position: Qt.vector3d(0, 0.78, 0); size: Qt.vector3d(0.32, 0.36, 0.18); color: "#dfe9f3" }
        Part { position: Qt.vector3d(-0.2, 0.76, 0); size: Qt.vector3d(0.08, 0.36, 0.09); color: parent.skin }
        Part { position: Qt.vector3d(0.2, 0.76, 0); size: Qt.vector3d(0.08, 0.36, 0.09); color: parent.skin }
        Part { source: "meshes/sphere.mesh"; position: Qt.vector3d(0, 1.06, 0)
            size: Qt.vector3d(0.22, 0.24, 0.22); color: parent.skin }
        Part { source: "meshes/cylinder.mesh"; position: Qt.vector3d(0, 1.17, 0)
            size: Qt.vector3d(0.25, 0.08, 0.25); color: "#f5d000" }
        Part { position: Qt.vector3d(0, 1.14, -0.14); size: Qt.vector3d(0.18, 0.02, 0.08); color: "#f5d000" }
        Part { position: Qt.vector3d(0, 0.82, 0.15); size: Qt.vector3d(0.3, 0.34, 0.14); color: "#c01f2a" }
    }

    Part {
        visible: actor.kind === "ball"
        source: "meshes/sphere.mesh"
        position: Qt.vector3d(0, 0.12, 0)
        size: Qt.vector3d(0.24, 0.24, 0.24)
        color: "#e23b2e"
    }
}
