#include "app/form.h"

// Not written yet.
void TForm1::UpdateKeiCar() {}
