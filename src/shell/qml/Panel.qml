// Everything drawn over and around the 3-D view: the mirror strip and mask, the status line, the
// indicator pictures, the dials with their needles, and the hidden language switch and read-outs.
// Order is drawing order, as the form stacks its controls.
import QtQuick
import Torvelin.View

Item {
    // The sound symbol's state and tooltip, written by the window.
    required property WindowNotes notes

    PanelImage { objectName: "Image4" }
    PanelImage { objectName: "Image1" }
    PanelLabel { objectName: "Label1" }
    PanelImage { objectName: "Image2" }
    PanelImage { objectName: "Image3" }
    PanelImage { objectName: "Image12" }
    PanelImage { objectName: "Image13" }
    PanelLabel { objectName: "Text1"; color: "black" }
    PanelLabel { objectName: "Label6" }
    PanelLabel { objectName: "Label7" }
    PanelLabel { objectName: "Label8" }
    PanelLabel { objectName: "Label9" }
    PanelLabel { objectName: "Label2" }
    PanelLabel { objectName: "Label3" }
    PanelLabel { objectName: "Label4" }
    PanelLabel { objectName: "Label5" }
    PanelImage { objectName: "Image9" }
    PanelImage { objectName: "Image8" }
    PanelImage { objectName: "Image6" }
    PanelImage { objectName: "Image10" }
    PanelImage { objectName: "Image5" }
    PanelImage { objectName: "Image7" }
    Needle { objectName: "Line2" }
    Needle { objectName: "Line3" }
    Needle { objectName: "Line4" }
    Needle { objectName: "Line5" }
    Needle { objectName: "Line6" }

    // Whether sound is on, off or has no device to play on, and the horn while it sounds: in the
    // free corner right of the dials.
    SoundSymbol {
        objectName: "soundSymbol"
        sound: notes.sound
        horn: notes.horn
        tip: notes.soundTip
        x: 742
        y: 512
        width: 40
        height: 40
    }
}
