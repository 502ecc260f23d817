import QtQuick
import QtQuick3D
import Torvelin.Scene

// A building of the small town street, filling a box 17.8 (X) x 9.36 (Y) x 9.36 (Z) that
// stands on the road's level at the origin. The 9.36 x 9.36 face toward the street (+X when
// streetSide is +1, -X when -1) carries the shop front or entrance; the two 17.8-wide end
// faces, which a rider sees head-on while riding along the street, carry windows; the back is
// plain. Eight variants: a liquor shop, an old timber house, two small apartment blocks, a
// coffee shop, a house with a tin roof, a mini-mart and a bakery.
Node {
    id: building
    property int variant: 0
    property int streetSide: 1

    readonly property real boxX: 17.8
    readonly property real boxY: 9.36
    readonly property real boxZ: 9.36

    readonly property var variants: [
        { name: "liquor", wall: "#eee3c9", frame: "#5e4632", glass: "#50687c", roof: "gable", ridgeAlongZ: true,
          roofColor: "#4c5563", wallHeight: 6.2, floors: 2, floorHeight: 3.1, ground: "shop", columns: 2, endColumns: 6,
          awning: "#2e5d95", awningStripe: "", sign: "酒たばこ", signBg: "#f7f2e6", signFg: "#b3261e",
          flatSign: "山田酒店", flatBg: "#2b2b2b", flatFg: "#f3e3b0", lowerWood: false, tiles: false, balconies: false },
        { name: "timber house", wall: "#f2efe6", frame: "#4a3424", glass: "#4c5f70", roof: "gable", ridgeAlongZ: true,
          roofColor: "#40454e", wallHeight: 6.0, floors: 2, floorHeight: 3.0, ground: "house", columns: 2, endColumns: 5,
          awning: "", awningStripe: "", sign: "", lowerWood: true, tiles: false, balconies: false },
        { name: "apartments", wall: "#e3cfad", frame: "#7d7264", glass: "#566f84", roof: "flat",
          roofColor: "#9a9287", wallHeight: 8.2, floors: 3, floorHeight: 2.7, ground: "apartment", columns: 2, endColumns: 5,
          awning: "", awningStripe: "", sign: "", flatSign: "", lowerWood: false, tiles: true, balconies: true },
        { name: "coffee shop", wall: "#8e5b3f", frame: "#efe6d6", glass: "#4b5e6e", roof: "flat",
          roofColor: "#6e4633", wallHeight: 7.6, floors: 2, floorHeight: 3.2, ground: "shop", columns: 2, endColumns: 6,
          awning: "#b8282f", awningStripe: "#f7f3ea", sign: "喫茶", signBg: "#1f4e3d", signFg: "#f5e9c8",
          flatSign: "喫茶ポプラ", flatBg: "#1f4e3d", flatFg: "#f5e9c8", lowerWood: false, tiles: false, balconies: false },
        { name: "tin-roof house", wall: "#d9dfc2", frame: "#6c6f73", glass: "#51677a", roof: "gable", ridgeAlongZ: false,
          roofColor: "#3f6f8e", wallHeight: 6.0, floors: 2, floorHeight: 3.0, ground: "house", columns: 2, endColumns: 5,
          awning: "", awningStripe: "", sign: "", lowerWood: false, tiles: false, balconies: false },
        { name: "mini-mart", wall: "#ecece8", frame: "#8d9499", glass: "#5f7d93", roof: "flat",
          roofColor: "#b9bcbd", wallHeight: 4.6, floors: 1, floorHeight: 4.0, ground: "mart", columns: 0, endColumns: 6,
          awning: "", awningStripe: "", sign: "", flatSign: "マート", flatBg: "#f6f6f3", flatFg: "#2f9a58",
          band: "#2f9a58", band2: "#ee8a23", lowerWood: false, tiles: false, balconies: false },
        { name: "white apartments", wall: "#e6e6e0", frame: "#8e969c", glass: "#5a7286", roof: "flat",
          roofColor: "#a9aeb1", wallHeight: 8.0, floors: 3, floorHeight: 2.6, ground: "apartment", columns: 2, endColumns: 5,
          awning: "", awningStripe: "", sign: "", flatSign: "", lowerWood: false, tiles: false, balconies: true },
        { name: "bakery", wall: "#f3dcd3", frame: "#7a4b3a", glass: "#586b7a", roof: "gable", ridgeAlongZ: false,
          roofColor: "#b65a3c", wallHeight: 6.2, floors: 2, floorHeight: 3.1, ground: "shop", columns: 2, endColumns: 6,
          awning: "#3b7a4b", awningStripe: "#f4efe0", sign: "パン", signBg: "#fff4df", signFg: "#8a4b2a",
          flatSign: "ベーカリー", flatBg: "#fff4df", flatFg: "#8a4b2a", lowerWood: false, tiles: false, balconies: false }
    ]
    readonly property var v: variants[((variant % 8) + 8) % 8]
    readonly property real s: streetSide < 0 ? -1 : 1

    // The walls stand back from the box: deep eaves and the shop awning on the street side,
    // balconies on the end faces of the apartment blocks, a narrow eave elsewhere.
    readonly property real streetInset: v.ground === "shop" || v.ground === "mart" ? 1.2 : 0.6
    readonly property real backInset: 0.4
    readonly property real endInset: v.balconies ? 0.9 : 0.4
    readonly property real wallH: v.wallHeight
    readonly property real wallX: boxX - streetInset - backInset
    readonly property real wallZ: boxZ - 2 * endInset
    // Centre of the walls along X (shifted away from the street by the deeper street inset).
    readonly property real wallCx: s * (boxX / 2 - streetInset - wallX / 2)
    readonly property real streetFaceX: s * (boxX / 2 - streetInset)
    // Light from the open sky on the walls (see Part.fill); the street faces get no sun.
    readonly property real skyFill: 0.12

    // Gable roofs: the rise from the eaves to the ridge and the slope, within the box's height.
    readonly property bool gabled: v.roof === "gable"
    readonly property real rise: boxY - wallH - 0.12
    readonly property real span: v.ridgeAlongZ ? boxX : boxZ
    readonly property real pitch: Math.atan2(rise, span / 2)

    // Plain boxes, gathered into one draw call (see Parts): the walls, the roof's ridge or
    // flat roof with its plant, balconies, the pole of the mini-mart's sign and the utility
    // pole's cross-arm. Rows: [x, y, z, width, height, depth, colour].
    Parts {
        plain: true
        fill: 0.08
        rows: {
            const v = building.v, s = building.s;
            const r = [[building.wallCx, building.wallH / 2, 0, building.wallX, building.wallH, building.wallZ, v.wall]];
            const ridge = Qt.darker(v.roofColor, 1.25);
            if (building.gabled) {
                if (v.ridgeAlongZ)
                    r.push([0, building.wallH + building.rise, 0, 0.45, 0.24, building.boxZ, ridge]);
                else
                    r.push([building.wallCx, building.wallH + building.rise, 0, building.wallX + 0.5, 0.24, 0.45, ridge]);
            } else {
                r.push([building.wallCx, building.wallH + 0.12, 0, building.wallX + 0.3, 0.24, building.wallZ + 0.3, v.roofColor]);
                if (v.ground !== "apartment")
                    r.push([building.wallCx - s * 2.5, building.wallH + 0.69, -1.2, 2.6, 0.9, 1.6, "#b0b5b8"]);
            }
            if (v.balconies) {
                for (const f of [1, 2])
                    for (const side of [1, -1])
                        r.push([building.wallCx, f * v.floorHeight + 0.5, side * (building.boxZ / 2 - building.endInset / 2),
                                building.wallX - 0.6, 1.0, building.endInset, "#dde1e3"]);
            }
            if (v.sign !== "")
                r.push([building.signAt.x, building.signAt.y, building.signAt.z, 0.9, 2.6, 0.14,
                        Qt.darker(v.signBg, 1.5)]);
            if (v.ground === "mart")
                r.push([building.streetFaceX + s * 0.6, 3.6, -(building.boxZ / 2 - 1.6), 0.25, 7.2, 0.25, "#8d9499"]);
            r.push([s * (building.boxX / 2 - 0.75), 8.7, -(building.boxZ / 2 - 0.25), 1.3, 0.1, 0.1, "#6d6e6a"]);
            return r;
        }
    }
    // Cylinders: the concrete utility pole at the far street corner (behind the shop sign for
    // an oncoming rider) with its transformer, and the
    // water tank on the apartment blocks' roofs.
    Parts {
        source: "meshes/cylinder.mesh"
        plain: true
        rows: {
            const v = building.v, s = building.s;
            const r = [[s * (building.boxX / 2 - 0.25), 4.6, -(building.boxZ / 2 - 0.25), 0.3, 9.2, 0.3, "#a7a69f"],
                       [s * (building.boxX / 2 - 0.25), 6.9, -(building.boxZ / 2 - 0.62), 0.45, 0.8, 0.45, "#8e989c"]];
            if (!building.gabled && v.ground === "apartment") {
                const h = building.boxY - building.wallH - 0.26;
                r.push([building.wallCx - s * 3, building.wallH + 0.24 + h / 2, 0, 1.6, h, 1.6, "#c8ccce"]);
            }
            return r;
        }
    }

    // The street face, painted with the shop front or entrance.
    Model {
        objectName: "streetFace"
        source: "#Rectangle"
        position: Qt.vector3d(building.streetFaceX + building.s * 0.03, building.wallH / 2, 0)
        eulerRotation.y: building.s * 90
        scale: Qt.vector3d(building.wallZ * 0.01, building.wallH * 0.01, 1)
        materials: DefaultMaterial {
            diffuseMap: streetPainting
            emissiveMap: streetPainting
            emissiveFactor: Qt.vector3d(building.skyFill, building.skyFill, building.skyFill)
        }
    }
    // The two end faces share one painting of windows and one draw call.
    Model {
        source: "#Rectangle"
        materials: [endFace]
        instancing: InstanceList {
            instances: [
                InstanceListEntry {
                    position: Qt.vector3d(building.wallCx, building.wallH / 2, building.wallZ / 2 + 0.03)
                    scale: Qt.vector3d(building.wallX * 0.01, building.wallH * 0.01, 1)
                },
                InstanceListEntry {
                    position: Qt.vector3d(building.wallCx, building.wallH / 2, -(building.wallZ / 2 + 0.03))
                    eulerRotation: Qt.vector3d(0, 180, 0)
                    scale: Qt.vector3d(building.wallX * 0.01, building.wallH * 0.01, 1)
                }
            ]
        }
    }
    // The faces are painted once into plain textures; mipmaps keep the windows of buildings down
    // the block calm instead of shimmering.
    Texture {
        id: streetPainting
        generateMipmaps: true
        mipFilter: Texture.Linear
        textureData: FacadeTexture {
            wide: building.wallZ; high: building.wallH
            floors: building.v.floors; floorHeight: building.v.floorHeight
            columns: building.v.columns; groundColumns: 3
            ground: building.v.ground
            wall: building.v.wall; frame: building.v.frame; glass: building.v.glass
            lowerWood: building.v.lowerWood; tiles: building.v.tiles
            flatSign: building.v.flatSign || ""
            signBg: building.v.flatBg || "#ffffff"; signFg: building.v.flatFg || "#222222"
            band: building.v.band || "transparent"; band2: building.v.band2 || "transparent"
            seed: building.variant + 1
        }
    }
    DefaultMaterial {
        id: endFace
        diffuseMap: endPainting
        emissiveMap: endPainting
        emissiveFactor: Qt.vector3d(building.skyFill, building.skyFill, building.skyFill)
    }
    Texture {
        id: endPainting
        generateMipmaps: true
        mipFilter: Texture.Linear
        textureData: FacadeTexture {
            wide: building.wallX; high: building.wallH
            floors: building.v.floors; floorHeight: building.v.floorHeight
            columns: building.v.endColumns
            groundColumns: building.v.endColumns
            ground: "windows"
            wall: building.v.wall; frame: building.v.frame; glass: building.v.glass
            lowerWood: building.v.lowerWood; tiles: building.v.tiles
            seed: building.variant + 11
        }
    }


    // ---- Gable roofs: two tiled slabs meeting at the ridge, over a wall-coloured gable. ----
    Node {
        id: gable
        visible: building.gabled
        // Inside this node the ridge runs along local Z and the slopes fall toward +-X.
        position: Qt.vector3d(building.v.ridgeAlongZ ? 0 : building.wallCx, 0, 0)
        eulerRotation.y: building.v.ridgeAlongZ ? 0 : 90
        readonly property real length: building.v.ridgeAlongZ ? building.boxZ : building.wallX + 0.5
        readonly property real wallSpan: building.v.ridgeAlongZ ? building.wallX : building.wallZ
        readonly property real wallLength: building.v.ridgeAlongZ ? building.wallZ : building.wallX
        readonly property real centreX: building.v.ridgeAlongZ ? building.wallCx : 0
        readonly property real slope: Math.sqrt(building.rise * building.rise + building.span * building.span / 4)
        readonly property real thick: 0.22

        Wedge {
            position: Qt.vector3d(gable.centreX, building.wallH, 0)
            eulerRotation.y: 90
            length: gable.wallLength
            depth: gable.wallSpan
            height: gable.wallSpan * Math.tan(building.pitch) - 0.05
            color: building.v.wall
            fill: building.skyFill
        }
        // The slabs' top faces run from the eaves at the box's edge up to the ridge.
        Model {
            source: "#Cube"
            materials: [roofTiles]
            instancing: InstanceList {
                instances: [
                    InstanceListEntry {
                        position: Qt.vector3d(building.span / 4 - Math.sin(building.pitch) * gable.thick / 2,
                                              building.wallH + building.rise / 2 - Math.cos(building.pitch) * gable.thick / 2 + 0.05, 0)
                        eulerRotation: Qt.vector3d(0, 0, -building.pitch * 180 / Math.PI)
                        scale: Qt.vector3d(gable.slope * 0.01, gable.thick * 0.01, gable.length * 0.01)
                    },
                    InstanceListEntry {
                        position: Qt.vector3d(-(building.span / 4 - Math.sin(building.pitch) * gable.thick / 2),
                                              building.wallH + building.rise / 2 - Math.cos(building.pitch) * gable.thick / 2 + 0.05, 0)
                        eulerRotation: Qt.vector3d(0, 0, building.pitch * 180 / Math.PI)
                        scale: Qt.vector3d(gable.slope * 0.01, gable.thick * 0.01, gable.length * 0.01)
                    }
                ]
            }
        }
    }
    // Tiles: ribs running down the slope and faint courses across it. Textures drawn from
    // items get no mipmaps, so the pattern stays broad and soft to keep distant roofs calm.
    DefaultMaterial {
        id: roofTiles
        diffuseMap: Texture {
            tilingModeHorizontal: Texture.Repeat
            tilingModeVertical: Texture.Repeat
            scaleU: 4
            scaleV: 4
            sourceItem: Rectangle {
                width: 64; height: 64
                color: building.v.roofColor || "#555555"
                Repeater {
                    model: 4
                    Rectangle { x: index * 16; width: 16; height: 64
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Qt.darker(building.v.roofColor || "#555555", 1.18) }
                            GradientStop { position: 0.5; color: Qt.lighter(building.v.roofColor || "#555555", 1.08) }
                            GradientStop { position: 1.0; color: Qt.darker(building.v.roofColor || "#555555", 1.18) }
                        }
                    }
                }
                Repeater {
                    model: 4
                    Rectangle { y: index * 16; width: 64; height: 2; color: Qt.darker(building.v.roofColor || "#555555", 1.1) }
                }
            }
        }
    }

    // ---- Shop awning over the street face. ----
    Model {
        visible: building.v.awning !== ""
        source: "#Cube"
        position: Qt.vector3d(building.streetFaceX + building.s * (building.streetInset / 2), 2.35, -0.3)
        eulerRotation.z: -building.s * 22
        scale: Qt.vector3d(building.streetInset * 1.07 * 0.01, 0.0006, (building.wallZ - 1.0) * 0.01)
        materials: DefaultMaterial {
            diffuseColor: building.v.awningStripe === "" ? (building.v.awning || "#888888") : "#ffffff"
            diffuseMap: building.v.awningStripe === "" ? null : stripes
        }
    }
    Texture {
        id: stripes
        tilingModeHorizontal: Texture.Repeat
        tilingModeVertical: Texture.Repeat
        scaleU: 1
        scaleV: 1
        sourceItem: Row {
            Repeater {
                model: 12
                Rectangle { width: 8; height: 8; color: index % 2 ? (building.v.awningStripe || "#ffffff") : (building.v.awning || "#888888") }
            }
        }
    }

    // ---- Vertical sign standing out from the street face, read by the oncoming rider. ----
    // Its board is one of the boxes above; the lettering is a face on each side of it, so it
    // reads the right way up from both directions.
    readonly property vector3d signAt: Qt.vector3d(streetFaceX + s * 0.55, 4.6, wallZ / 2 - 0.4)
    Model {
        visible: building.v.sign !== ""
        source: "#Rectangle"
        instancing: InstanceList {
            instances: [
                InstanceListEntry {
                    position: building.signAt.plus(Qt.vector3d(0, 0, 0.075))
                    scale: Qt.vector3d(0.0085, 0.0255, 1)
                },
                InstanceListEntry {
                    position: building.signAt.minus(Qt.vector3d(0, 0, 0.075))
                    eulerRotation: Qt.vector3d(0, 180, 0)
                    scale: Qt.vector3d(0.0085, 0.0255, 1)
                }
            ]
        }
        materials: DefaultMaterial {
            diffuseMap: Texture {
                sourceItem: Rectangle {
                    width: 48; height: 140
                    color: building.v.signBg || "#ffffff"
                    border.color: Qt.darker(building.v.signBg || "#ffffff", 1.5)
                    border.width: 3
                    Column {
                        anchors.centerIn: parent
                        Repeater {
                            model: (building.v.sign || "").split("")
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData
                                color: building.v.signFg || "#000000"
                                font.family: "IPAGothic"
                                font.bold: true
                                // Each line of CJK text takes about 1.25 times the pixel size.
                                font.pixelSize: Math.min(34, 124 / (1.25 * Math.max(1, (building.v.sign || "").length)))
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The lit box of the mini-mart's pole sign, up to the top of the box. ----
    Model {
        objectName: "poleSign"
        visible: building.v.ground === "mart"
        source: "#Cube"
        position: Qt.vector3d(building.streetFaceX + building.s * 0.6, 8.2, -(building.boxZ / 2 - 1.6))
        scale: Qt.vector3d(0.011, 0.022, 0.011)
        materials: PrincipledMaterial {
            lighting: PrincipledMaterial.NoLighting
            baseColorMap: Texture {
                sourceItem: Rectangle {
                    width: 64; height: 128
                    color: "#f6f6f3"
                    Rectangle { y: 10; width: 64; height: 30; color: "#2f9a58" }
                    Rectangle { y: 40; width: 64; height: 16; color: "#ee8a23" }
                    Text { y: 62; anchors.horizontalCenter: parent.horizontalCenter; text: "24h"
                        font.pixelSize: 26; font.bold: true; color: "#2f9a58" }
                }
            }
        }
    }
}
