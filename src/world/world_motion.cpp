#include "app/form.h"

// Not written yet.
void TForm1::MoveWorld() {}
void TForm1::SavePositions() {}
