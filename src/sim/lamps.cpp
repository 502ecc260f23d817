#include "app/form.h"

// Not written yet.
void TForm1::UpdateBrakeLamp() {}
void TForm1::BlinkTurnSignals() {}
void TForm1::UpdateEngineSound() {}
void TForm1::RewindWinkerSound() {}
