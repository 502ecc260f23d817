// The chosen lesson's brief over the view, from its choice until the engine starts, so the rider
// knows what to practise before riding off. The lesson desk writes its texts and whether it shows
// into `notes`.
//
// It shares the start screen with lines the rider still needs (the mission box, the stop marking's
// rule, the first keys), so it takes the one corner that holds nothing: right of the title and
// above the mission box, whose caption the form puts at y 160. A solid panel, so nothing shows
// through it; a brief too long for that corner is set in a smaller size rather than let out of it.
import QtQuick
import Torvelin.View

Rectangle {
    id: brief
    objectName: "lessonBrief"
    required property LessonNotes notes
    visible: notes.shown
    x: 341
    y: 4
    width: 255
    height: note.y + note.height + margin
    radius: 6
    color: theme.briefPage
    border.color: theme.lessonFrameChosen
    border.width: 2
    // The tallest the panel may be, ending above the mission box's caption.
    readonly property real room: 154
    readonly property real margin: 7
    readonly property real gap: 5

    Text {
        id: heading
        textFormat: Text.PlainText
        x: 10
        y: brief.margin
        width: brief.width - 20
        text: brief.notes.title
        color: theme.lessonsHead
        font.pixelSize: 15
        font.bold: true
        wrapMode: Text.WordWrap
    }
    Text {
        id: body
        textFormat: Text.PlainText
        x: heading.x
        y: heading.y + heading.height + brief.gap
        width: heading.width
        // All the room the title and the hint leave; the text takes its own size in it if it
        // fits, a smaller one if not.
        height: brief.room - 2 * brief.margin - heading.height - note.height - 2 * brief.gap
        text: brief.notes.brief
        color: theme.ink
        font.pixelSize: 12
        fontSizeMode: Text.Fit
        minimumPixelSize: 9
        wrapMode: Text.WordWrap
    }
    Text {
        id: note
        textFormat: Text.PlainText
        x: heading.x
        y: body.y + body.contentHeight + brief.gap
        width: heading.width
        text: brief.notes.hint
        color: theme.briefNote
        font.pixelSize: 11
        wrapMode: Text.WordWrap
    }
}
