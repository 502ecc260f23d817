// The window's content. Items carry the names of the form's components; the shell writes their
// geometry, visibility, texts, pictures and poses from the form after every event. Only the look
// (colours, fonts, meshes) lives here.
import QtQuick
import QtQuick3D
import Torvelin.View

Item {
    id: window
    // As large as the view makes it: the form's client area (TMainWindow).
    clip: true
    // The form's gray background is the window's own clear colour (TMainWindow): a rectangle
    // over the whole window would cost the software rasteriser a full fill every frame.

    Item {
        objectName: "Viewport3D1"
        clip: true

        // Hidden until the first frame is out: that frame is the start screen, which covers the
        // view anyway, and it need not wait for the scene's shaders (the shell shows the view).
        View3D {
            objectName: "sceneView"
            visible: false
            anchors.fill: parent
            camera: scene.camera
            environment: SceneEnvironment {
                backgroundMode: SceneEnvironment.Color
                clearColor: "gray"
                antialiasingMode: SceneEnvironment.NoAA
                antialiasingQuality: SceneEnvironment.Medium
            }
            Scene3D {
                id: scene
            }
        }

        StartScreen {
            objectName: "Layer3D1"
            notes: lessonNotes
            windowNotes: windowNotes
            learner: learnerLine
        }

        // The chosen lesson's brief, until the engine starts.
        LessonBrief {
            notes: lessonNotes
        }

        // Over the view while the ride is paused, in the language of the moment.
        Rectangle {
            objectName: "pauseOverlay"
            visible: windowNotes.paused
            anchors.fill: parent
            color: theme.pauseVeil
            property alias text: pauseText.text

            Text {
                id: pauseText
                text: windowNotes.pausedText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                color: "white"
                font.pixelSize: 44
                font.bold: true
            }
        }
    }

    Panel {
        anchors.fill: parent
        notes: windowNotes
    }

    // What the lesson desk says over the start screen: the lessons' key and the chosen brief.
    LessonNotes {
        id: lessonNotes
    }
    // What the window says beyond the form's components: the start screen's lines, the sound
    // symbol and the pause.
    WindowNotes {
        id: windowNotes
    }

    // What the learners' desk says over the start screen: who rides.
    LearnerLine {
        id: learnerLine
    }
}
