// Riding again from the beginning without a new program: the form goes back to what a new window
// holds (every component as the window description lays it out, every driving variable at its
// first value) and runs its creation handler again, in the language it has now. The form object
// stays the same one, so that a window, a recorder or a judge that watches it carries on.
#pragma once

class TForm1;

// Throws what FormCreate throws (a sound file gone since the start).
void RestartForm(TForm1& form);
