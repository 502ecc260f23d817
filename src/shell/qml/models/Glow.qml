import QtQuick
import QtQuick3D

// A light source's own surface (lamp lenses, the headlight): it shows its colour whatever the
// scene's lights do, so a lit lamp reads as lit in sunshine and in shade alike.
PrincipledMaterial {
    lighting: PrincipledMaterial.NoLighting
    baseColor: "#ffffff"
}
