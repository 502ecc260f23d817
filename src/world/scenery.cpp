#include "app/form.h"

// Not written yet.
void TForm1::PlaceIntersection() {}
void TForm1::WrapScenery() {}
