#include "app/form.h"

void TForm1::FormKeyDown(int Key, char32_t KeyChar) { (void)Key; (void)KeyChar; }
