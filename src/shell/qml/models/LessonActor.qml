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

        // The car's rear is what a follower watches, from 30 m and more, where the whole car is a
        // dozen pixels wide: its lamps must say at a glance whether it brakes. Unlit, the lenses
        // over the car's own tail lamps are a dark red that the sun on the back does not bleach;
        // lit, they are a light of their own (unshaded), a little larger, with a hot core, a
        // high-mounted stop lamp under the roof's edge, and a haze around each that makes them
        // grow the way a real lamp's glare does.
        Parts {
            visible: !actor.braking
            unlit: true
            rows: [
                [-0.6, -0.47, 1.69, 0.2, 0.5, 0.02, "#7a1018"],
                [0.6, -0.47, 1.69, 0.2, 0.5, 0.02, "#7a1018"]
            ]
        }
        Parts {
            visible: actor.braking
            unlit: true
            rows: [
                [-0.6, -0.47, 1.69, 0.24, 0.56, 0.02, "#ff2414"],
                [0.6, -0.47, 1.69, 0.24, 0.56, 0.02, "#ff2414"],
                [-0.6, -0.47, 1.702, 0.1, 0.26, 0.004, "#ffc8b4"],
                [0.6, -0.47, 1.702, 0.1, 0.26, 0.004, "#ffc8b4"],
                [0, 0.29, 1.69, 0.6, 0.09, 0.02, "#ff2414"]
            ]
        }
        // The haze, in two shells, the inner one denser. It spreads inward and stays on the car's
        // own back: a see-through part is drawn in the order of its distance, and the road, whose
        // centre is nearer the eye, would be drawn over any of it that hung out beside the car.
        Parts {
            visible: actor.braking
            source: "meshes/sphere.mesh"
            unlit: true
            alpha: 0.8
            rows: [
                [-0.52, -0.47, 1.71, 0.4, 0.76, 0.005, "#ff2a1c"],
                [0.52, -0.47, 1.71, 0.4, 0.76, 0.005, "#ff2a1c"],
                [0, 0.29, 1.71, 0.8, 0.2, 0.005, "#ff2a1c"]
            ]
        }
        Parts {
            visible: actor.braking
            source: "meshes/sphere.mesh"
            unlit: true
            alpha: 0.5
            rows: [
                [-0.47, -0.47, 1.72, 0.5, 0.95, 0.005, "#ff3020"],
                [0.47, -0.47, 1.72, 0.5, 0.95, 0.005, "#ff3020"]
            ]
        }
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
