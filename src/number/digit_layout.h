#pragma once

#include "binary_to_decimal.h"

namespace tolvex {

// The second rounding and the layout, from the 18 digits of the first: rounded to `decimals`
// places half away from zero and written in fixed point, or in exponent form once the rounded
// magnitude reaches 10^18, padded on the left to `width`. Written at `at`, which has the room
// PrintFixed asks for; returns the end.
char* LayOutDigits(char* at, const DecimalDigits& d, int width, int decimals);

}  // namespace tolvex
