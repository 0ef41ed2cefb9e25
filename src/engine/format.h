#pragma once

#include <cstdint>
#include <string>

#include "number/extended.h"
#include "number/printing.h"

// Format: the conversions the repair's texts are made with, "%w.df" and "%w.pd", as texts of
// their own; the number core's printing (number/printing.h) appends them to a text or writes
// them into a buffer.

namespace tolvex {

// "%w.df" of an extended value: AppendFixed's text.
std::string FormatFixed(const Extended& value, int width, int decimals);

// "%w.pd" of an integer: AppendInteger's text.
std::string FormatInteger(std::int64_t value, int width = 0, int precision = 0);

}  // namespace tolvex
