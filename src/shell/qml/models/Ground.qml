import QtQuick
import QtQuick3D

// The grass: a flat plane 4000 across at the origin's height, so its edge stays beyond the
// horizon however far the world drifts before it is recentred (800). Fine blades and soft
// patches of lighter and darker green, repeating every 16 units.
Node {
    Model {
        source: "#Rectangle"
        eulerRotation.x: -90
        scale: Qt.vector3d(40, 40, 1)
        castsShadows: false
        // Unlit: the sun-like lights fall on flat ground the same everywhere, so the texture's own
        // colours are what lighting would give, at a quarter of the cost per pixel.
        materials: PrincipledMaterial {
            lighting: PrincipledMaterial.NoLighting
            baseColor: "#ffffff"
            baseColorMap: Texture {
                tilingModeHorizontal: Texture.Repeat
                tilingModeVertical: Texture.Repeat
                scaleU: 250
                scaleV: 250
                sourceItem: Canvas {
                    width: 256
                    height: 256
                    onPaint: {
                        const ctx = getContext("2d");
                        const img = ctx.createImageData(width, height);
                        let s = 777;
                        const rnd = () => { s = (s * 1103515245 + 12345) & 0x7fffffff; return s / 0x7fffffff; };
                        const tau = 2 * Math.PI;
                        for (let y = 0; y < height; ++y) {
                            for (let x = 0; x < width; ++x) {
                                const u = x / width, v = y / height;
                                // Whole periods across the tile, so the patches join seamlessly.
                                const patch = 0.5 * Math.sin(tau * (u + 0.3 * Math.sin(tau * v)))
                                            + 0.35 * Math.sin(tau * (2 * v + 0.25 * Math.cos(tau * 2 * u)))
                                            + 0.2 * Math.sin(tau * (3 * u + 2 * v));
                                const blade = rnd() - 0.5;
                                const i = 4 * (y * width + x);
                                img.data[i] = 88 + 10 * patch + 16 * blade;
                                img.data[i + 1] = 130 + 12 * patch + 22 * blade;
                                img.data[i + 2] = 60 + 5 * patch + 9 * blade;
                                img.data[i + 3] = 255;
                            }
                        }
                        ctx.drawImage(img, 0, 0);
                    }
                }
            }
        }
    }
}
