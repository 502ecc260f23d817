import QtQuick
import QtQuick3D

// The road's surface material: grey asphalt with a fine grain, tiled every 3 units so the
// grain moves past the rider and shows the speed. Shared by Road and CrossStreet. Lit, so the
// headlight shows on it, but with plain diffuse shading: the road fills much of the view.
DefaultMaterial {
    id: asphalt
    // How many tiles along the road's local X and Z.
    property real tilesAcross: 1
    property real tilesAlong: 1

    diffuseColor: "#ffffff"
    diffuseMap: Texture {
        tilingModeHorizontal: Texture.Repeat
        tilingModeVertical: Texture.Repeat
        scaleU: asphalt.tilesAcross
        scaleV: asphalt.tilesAlong
        sourceItem: Canvas {
            width: 128
            height: 128
            onPaint: {
                const ctx = getContext("2d");
                const img = ctx.createImageData(width, height);
                // A fixed pseudo-random sequence: the same road every run.
                let s = 12345;
                const rnd = () => { s = (s * 1103515245 + 12345) & 0x7fffffff; return s / 0x7fffffff; };
                for (let i = 0; i < width * height; ++i) {
                    let v = 104 + rnd() * 22;
                    if (rnd() < 0.04) v += 28;        // pale chips of stone
                    else if (rnd() < 0.04) v -= 26;   // dark tar
                    img.data[4 * i] = v;
                    img.data[4 * i + 1] = v;
                    img.data[4 * i + 2] = v + 3;
                    img.data[4 * i + 3] = 255;
                }
                ctx.drawImage(img, 0, 0);
            }
        }
    }
}
