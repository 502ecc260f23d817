#include "app/form.h"

// Not written yet.
void TForm1::UpdateLeverGauge() {}
void TForm1::PlaceCamera() {}
void TForm1::PlaceHeadlight() {}
void TForm1::ShowTurnRadius() {}
void TForm1::TurnCompassAndHorizon() {}
void TForm1::UpdateSpeedometer() {}
void TForm1::PlaceSkyAndLight() {}
