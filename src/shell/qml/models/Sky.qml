import QtQuick
import QtQuick3D

// The sky backdrop, 2400 wide and 1000 high, unlit. It is authored lying flat in the local XZ
// plane facing +Y; the placement's turn of 90 degrees about X stands it up facing the scooter,
// with local -Z pointing up and the origin on the horizon. So the gradient runs from the
// horizon (local z 0: pale haze) to deep blue at local z -500; the half below the horizon,
// hidden by the ground, keeps the haze colour.
Node {
    Model {
        source: "#Rectangle"
        // The rectangle's +Y (the top of its texture) becomes local -Z, its face local +Y.
        eulerRotation.x: -90
        scale: Qt.vector3d(24, 10, 1)
        castsShadows: false
        receivesShadows: false
        materials: PrincipledMaterial {
            lighting: PrincipledMaterial.NoLighting
            cullMode: Material.NoCulling
            baseColor: "#ffffff"
            baseColorMap: Texture {
                sourceItem: Rectangle {
                    width: 4
                    height: 512
                    // Stops in units above the horizon, out of the 500 the top half covers.
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "#3b7bc6" }            // 500 up
                        GradientStop { position: 0.35; color: "#5794d4" }           // 150
                        GradientStop { position: 0.44; color: "#7eb1e0" }           // 60
                        GradientStop { position: 0.48; color: "#a9cae9" }           // 20
                        GradientStop { position: 0.5; color: "#d3e3ef" }            // horizon
                        GradientStop { position: 1.0; color: "#d3e3ef" }
                    }
                }
            }
        }
    }
}
