#include "app/form.h"

void TForm1::ResetTurnRadius() {}
void TForm1::ComputeLeanLimit() {}
void TForm1::ComputeTurn() {}
void TForm1::FallOrClampLean() {}
void TForm1::ApplyHeadingAndRoll() {}
void TForm1::ApplyExtraHeading() {}
