import QtQuick
import QtQuick3D
import "../../src/shell/qml/models"

// The street as the window description lays it out, built from our models, with the system's
// coordinates mapped to Qt's as the shell does it: position (x, y, z) -> (x, -y, -z); a turn
// about an axis -> the same turn about the mapped axis, angles written X, then Y, then Z about
// the already turned axes. applyShot(name) poses the camera (and the lamps) for one screenshot.
Item {
    id: root
    width: 600
    height: 450

    // Groups left out of the scene, for measuring what costs frame time: a comma-separated
    // list of scooter, buildings, street, ground, sky, far, clouds, trees, car.
    property string hide: ""
    function shown(group) { return hide.split(",").indexOf(group) < 0; }

    property var shots: [
        "standard", "rider", "mirror_left", "intersection", "heading_90", "heading_270", "behind",
        "scooter_rear", "scooter_front", "scooter_side", "scooter_brake_left", "scooter_rider_right",
        "car_front", "car_rear", "buildings_left", "buildings_right",
        "building_0", "building_1", "building_2", "building_3",
        "building_4", "building_5", "building_6", "building_7",
        "trees", "clouds", "marking", "top"
    ]

    // ---- The mapping ----
    function axisTurn(ax, ay, az, degrees) {
        const h = degrees * Math.PI / 360;
        const s = Math.sin(h);
        return Qt.quaternion(Math.cos(h), ax * s, ay * s, az * s);
    }
    function sysPos(x, y, z) { return Qt.vector3d(x, -y, -z); }
    function sysRot(x, y, z) {
        return axisTurn(1, 0, 0, x).times(axisTurn(0, 1, 0, -y)).times(axisTurn(0, 0, 1, -z));
    }
    function place(node, p, r) {
        node.position = sysPos(p[0], p[1], p[2]);
        node.rotation = sysRot(r ? r[0] : 0, r ? r[1] : 0, r ? r[2] : 0);
    }

    // ---- Scooter state for a shot ----
    property real heading: 0
    property real roll: 0
    property int rearMode: 1
    property bool leftLit: false
    property bool rightLit: false
    property bool mirror: false
    readonly property vector3d scooterAt: Qt.vector3d(0, -0.6, -5)   // system frame

    function poseScooter() {
        // Heading about the body's Y, then the lean about its own (turned) Z.
        const q = axisTurn(0, 1, 0, -heading).times(axisTurn(0, 0, 1, -roll));
        for (const n of [scooter, rearLamp, leftLamp, rightLamp]) {
            n.position = sysPos(scooterAt.x, scooterAt.y, scooterAt.z);
            n.rotation = q;
        }
        // The sky stands 500 along the heading (behind in a mirror view); the light turns too.
        const a = (mirror ? heading - 180 : heading) * Math.PI / 180;
        sky.position = sysPos(500 * Math.sin(a), 0, scooterAt.z + 500 * Math.cos(a));
        sky.rotation = axisTurn(1, 0, 0, 90).times(axisTurn(0, 0, 1, (mirror ? heading - 180 : heading)));
        light1.rotation = axisTurn(0, 1, 0, -(mirror ? heading - 180 : heading));
        const h = heading * Math.PI / 180;
        headlight.position = sysPos(scooterAt.x + 4 * Math.sin(h), scooterAt.y - 0.6, scooterAt.z + 4 * Math.cos(h));
        headlight.rotation = axisTurn(0, 1, 0, -heading).times(axisTurn(1, 0, 0, 352));
    }
    function standardCamera() {
        const h = heading * Math.PI / 180;
        camera.position = sysPos(scooterAt.x - 15 * Math.sin(h), -6.8, scooterAt.z - 15 * Math.cos(h));
        camera.rotation = axisTurn(0, 1, 0, -heading).times(axisTurn(1, 0, 0, 340));
    }
    function riderCamera(dx, backward) {
        const h = heading * Math.PI / 180;
        camera.position = sysPos(scooterAt.x - Math.sin(h) + dx, scooterAt.y - 1, scooterAt.z - Math.cos(h));
        camera.rotation = axisTurn(0, 1, 0, -(heading + (backward ? 180 : 0))).times(axisTurn(0, 0, 1, -roll));
    }
    function lookFrom(sx, sy, sz, tx, ty, tz) {
        camera.position = sysPos(sx, sy, sz);
        camera.rotation = Qt.quaternion(1, 0, 0, 0);
        camera.lookAt(sysPos(tx, ty, tz));
    }
    function buildingAt(i) { return [b2, b3, b4, b5, b6, b7, b8, b9][i]; }

    function applyShot(name) {
        heading = 0; roll = 0; rearMode = 1; leftLit = false; rightLit = false; mirror = false;
        world.position = Qt.vector3d(0, 0, 0);
        switch (name) {
        case "standard": poseScooter(); standardCamera(); break;
        case "rider": poseScooter(); riderCamera(0, false); break;
        case "mirror_left": mirror = true; poseScooter(); riderCamera(0.5, true); break;
        case "intersection":
            // The rider 15 before the stop marking of the start layout.
            poseScooter(); lookFrom(0, -1.6, -58, 0, -0.6, -30); break;
        case "heading_90": heading = 90; poseScooter(); standardCamera(); break;
        case "heading_270": heading = 270; poseScooter(); standardCamera(); break;
        case "behind": heading = 180; poseScooter(); standardCamera(); break;
        case "scooter_rear": rearMode = 1; poseScooter(); lookFrom(1.3, -1.6, -8.2, 0, -0.45, -5); break;
        case "scooter_front": poseScooter(); lookFrom(-1.5, -1.5, -1.9, 0, -0.5, -5); break;
        case "scooter_side": poseScooter(); lookFrom(3.2, -0.9, -5, 0, -0.55, -5); break;
        case "scooter_brake_left": rearMode = 2; leftLit = true; poseScooter();
            lookFrom(-0.9, -1.4, -8.4, 0, -0.45, -5); break;
        case "scooter_rider_right": rightLit = true; roll = 12; heading = 10; poseScooter(); riderCamera(0, false); break;
        case "car_front": poseScooter(); lookFrom(-3.2, -2.0, 45.5, 0, -0.8, 40); break;
        case "car_rear": poseScooter(); lookFrom(2.6, -2.2, 34.5, 0, -0.8, 40); break;
        case "buildings_left": poseScooter(); lookFrom(4, -4, -45, -8, -3, -5); break;
        case "buildings_right": poseScooter(); lookFrom(-4, -4, -20, 8, -3, 25); break;
        case "trees": poseScooter(); lookFrom(0, -3, -30, -12, -3, -9); break;
        case "clouds": poseScooter(); lookFrom(0, -2, -5, -20, -160, 450); break;
        case "marking": poseScooter(); lookFrom(0, -3.5, -46, 0, 0, -40); break;
        case "top": poseScooter(); lookFrom(0.01, -260, -5, 0, 0, -5); break;
        default:
            if (name.startsWith("building_")) {
                const i = parseInt(name.substring(9));
                const b = buildingAt(i);
                const p = b.position;   // Qt frame
                const side = b.streetSide;
                // From the street, diagonally in front of the end face a rider approaches.
                lookFrom(p.x + side * 14, -2.5, -p.z - 16, p.x + side * 3, -3.5, -p.z);
                poseScooter();
            }
        }
        rearLamp.mode = rearMode;
        leftLamp.lit = leftLit;
        rightLamp.lit = rightLit;
    }

    // Keeps the world moving for the frame-rate measurement, as driving does.
    function advance(dz) {
        world.position = Qt.vector3d(0, 0, (world.position.z + dz) % 75);
    }

    function countModels(node, shown) {
        let n = 0;
        const here = shown && (node.visible === undefined || node.visible);
        if (here && node.source !== undefined && node.materials !== undefined) ++n;
        const kids = node.children || [];
        for (let i = 0; i < kids.length; ++i) n += countModels(kids[i], here);
        return n;
    }

    View3D {
        id: view
        anchors.fill: parent
        camera: camera
        environment: SceneEnvironment {
            clearColor: "#b5b5b5"
            backgroundMode: SceneEnvironment.Color
        }

        // Camera and lights as the program's scene sets them.
        PerspectiveCamera {
            id: camera
            fieldOfView: 45
            clipNear: 0.1
            clipFar: 3000
        }
        // Light1: light grey, along the heading; Light3: light grey from straight above.
        DirectionalLight {
            id: light1; color: "#d3d3d3"; brightness: 0.85
            ambientColor: Qt.rgba(0.28, 0.28, 0.3, 1)
        }
        DirectionalLight {
            id: light3; color: "#d3d3d3"; brightness: 0.75
            ambientColor: Qt.rgba(0.12, 0.12, 0.12, 1)
            Component.onCompleted: root.place(light3, [0, -1, 2], [270, 0, 0])
        }
        SpotLight {
            id: headlight; color: "#ffffe0"; brightness: 6; quadraticFade: 0.5
            coneAngle: 60; innerConeAngle: 30
        }

        Scooter { id: scooter; visible: root.shown("scooter") }
        RearLamp { id: rearLamp }
        TurnLamps { id: leftLamp; left: true }
        TurnLamps { id: rightLamp; left: false }

        Sky { id: sky; visible: root.shown("sky") }
        Cloud { visible: root.shown("clouds"); Component.onCompleted: root.place(this, [-20, -160, 450], [90, 0, 0]) }
        Cloud { visible: root.shown("clouds"); Component.onCompleted: root.place(this, [450, -150, -40], [180, 90, 90]) }
        Cloud { visible: root.shown("clouds"); Component.onCompleted: root.place(this, [-30, -165, -500], [270, 0, 0]) }
        Cloud { visible: root.shown("clouds"); Component.onCompleted: root.place(this, [0, -160, 60], [180, 0, 180]) }
        FarScenery { visible: root.shown("far"); kind: 0; Component.onCompleted: root.place(this, [0, 0, -500]) }
        FarScenery { visible: root.shown("far"); kind: 0; Component.onCompleted: root.place(this, [0, 0, 450]) }
        FarScenery { visible: root.shown("far"); kind: 1; Component.onCompleted: root.place(this, [500, 0, 0], [0, 90, 0]) }
        FarScenery { visible: root.shown("far"); kind: 2; Component.onCompleted: root.place(this, [-450, 0, 0], [0, 90, 0]) }
        Policeman { visible: false; Component.onCompleted: root.place(this, [5, -5, 0]) }

        Node {
            id: world
            Building { visible: root.shown("buildings"); id: b2; variant: 0; streetSide: 1; Component.onCompleted: root.place(this, [-11.7, 0, -75]) }
            Building { visible: root.shown("buildings"); id: b3; variant: 1; streetSide: -1; Component.onCompleted: root.place(this, [11.7, 0, -125]) }
            Building { visible: root.shown("buildings"); id: b4; variant: 2; streetSide: 1; Component.onCompleted: root.place(this, [-11.7, 0, 0]) }
            Building { visible: root.shown("buildings"); id: b5; variant: 3; streetSide: -1; Component.onCompleted: root.place(this, [11.7, 0, -50]) }
            Building { visible: root.shown("buildings"); id: b6; variant: 4; streetSide: 1; Component.onCompleted: root.place(this, [-11.7, 0, 75]) }
            Building { visible: root.shown("buildings"); id: b7; variant: 5; streetSide: -1; Component.onCompleted: root.place(this, [11.7, 0, 25]) }
            Building { visible: root.shown("buildings"); id: b8; variant: 6; streetSide: 1; Component.onCompleted: root.place(this, [-11.7, 0, 150]) }
            Building { visible: root.shown("buildings"); id: b9; variant: 7; streetSide: -1; Component.onCompleted: root.place(this, [11.7, 0, 100]) }
            KeiCar { visible: root.shown("car"); Component.onCompleted: root.place(this, [0, -1.3, 40]) }
            Conifer { visible: root.shown("trees"); Component.onCompleted: root.place(this, [25, 0, -9]) }
            Conifer { visible: root.shown("trees"); Component.onCompleted: root.place(this, [-75, 0, -9]) }
            Broadleaf { visible: root.shown("trees"); Component.onCompleted: root.place(this, [75, 0, -9]) }
            Broadleaf { visible: root.shown("trees"); Component.onCompleted: root.place(this, [-25, 0, -9]) }
            Road { visible: root.shown("street"); Component.onCompleted: root.place(this, [0, -0.01, 0]) }
            StopMarking { visible: root.shown("street"); Component.onCompleted: root.place(this, [0, -0.015, -40], [270, 0, 0]) }
            CrossStreet { visible: root.shown("street"); Component.onCompleted: root.place(this, [0, 0, -30], [0, 90, 0]) }
            Ground { visible: root.shown("ground"); Component.onCompleted: root.place(this, [0, 0.01, 0]) }
        }
    }

    Component.onCompleted: {
        applyShot("standard");
        console.log("models drawn in the standard view (upper bound, hidden lamps excluded):",
                    countModels(view.scene, true));
    }
}
