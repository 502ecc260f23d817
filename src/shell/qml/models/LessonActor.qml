import QtQuick
import QtQuick3D

// One of a lesson's actors, drawn in the town's style: a car in another colour than the town's
// white kei car (origin 1.3 above the road like it), a child on the way home from school (1.1 m,
// feet at the origin, the yellow cap and red satchel every Japanese first-year wears) or a ball
// (a 0.35-unit play ball, resting on the road). The shell writes `kind`, the pose and visibility; the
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

    // A first-year on the way from school, drawn for the distance it must be seen from (20 m,
    // where it is a dozen pixels high): a big head under a bright yellow cap with a brim all
    // round, a white shirt over navy shorts that stand apart from the grey road and from each
    // other, bare arms and legs, dark shoes, and the red randoseru on the back with its straps
    // over the shoulders. Everything stays inside 0.45 wide and 0.35 deep.
    Node {
        visible: actor.kind === "child"
        readonly property color skin: "#eec39a"
        readonly property color satchel: "#b80d18"

        // Plain diffuse shading: the physically based sheen washed the satchel pink and the cap
        // pale in the sun on their backs.
        Parts {
            plain: true
            fill: 0.05
            rows: [
                // Shoes, white socks and the bare legs, stouter than a child's: at 20 m thinner
                // ones fall between the pixels and the child floats.
                [-0.07, 0.03, -0.03, 0.11, 0.06, 0.19, "#23252b"],
                [0.07, 0.03, -0.03, 0.11, 0.06, 0.19, "#23252b"],
                [-0.07, 0.1, -0.01, 0.105, 0.08, 0.125, "#f7f7f4"],
                [0.07, 0.1, -0.01, 0.105, 0.08, 0.125, "#f7f7f4"],
                [-0.07, 0.25, -0.01, 0.1, 0.22, 0.12, parent.skin],
                [0.07, 0.25, -0.01, 0.1, 0.22, 0.12, parent.skin],
                // Navy shorts and the white shirt.
                [0, 0.44, -0.02, 0.28, 0.17, 0.17, "#1e2a55"],
                [0, 0.68, -0.02, 0.3, 0.34, 0.17, "#fbfbf8"],
                // Short sleeves and bare arms, hanging a little away from the body.
                [-0.185, 0.77, -0.02, 0.08, 0.14, 0.1, "#fbfbf8"],
                [0.185, 0.77, -0.02, 0.08, 0.14, 0.1, "#fbfbf8"],
                [-0.19, 0.59, -0.02, 0.065, 0.24, 0.07, parent.skin],
                [0.19, 0.59, -0.02, 0.065, 0.24, 0.07, parent.skin],
                [0, 0.87, -0.02, 0.1, 0.05, 0.1, parent.skin],
                // The randoseru: a tall red box on the back, its flap's edge darker, and the
                // straps over the shoulders down the chest.
                [0, 0.7, 0.1125, 0.28, 0.34, 0.115, parent.satchel],
                [0, 0.6, 0.172, 0.26, 0.02, 0.004, "#7a0810"],
                [-0.085, 0.7, -0.108, 0.045, 0.3, 0.01, parent.satchel],
                [0.085, 0.7, -0.108, 0.045, 0.3, 0.01, parent.satchel]
            ]
        }
        // The head, large as a child's is, and the cap: a round crown and a brim all round.
        Parts {
            source: "meshes/sphere.mesh"
            plain: true
            fill: 0.05
            rows: [
                [0, 0.99, -0.02, 0.25, 0.27, 0.25, parent.skin]
            ]
        }
        Parts {
            source: "meshes/cylinder.mesh"
            plain: true
            rows: [
                [0, 1.12, -0.02, 0.27, 0.14, 0.27, "#ffc800"],
                [0, 1.065, -0.01, 0.36, 0.025, 0.32, "#ffc800"]
            ]
        }
    }

    Part {
        visible: actor.kind === "ball"
        source: "meshes/sphere.mesh"
        position: Qt.vector3d(0, 0.175, 0)
        size: Qt.vector3d(0.35, 0.35, 0.35)
        color: "#e23b2e"
    }
}
