#pragma once

#include <string>
#include <string_view>

#include "number/reading.h"
#include "platform/file_errors.h"

// The errors that end a run: an I/O failure (platform/file_errors.h), and a number too large
// for the field it is read or stored into, FloatingPointOverflow (number/reading.h), which
// ends the run the same way.

namespace tolvex {

// The text of the error report for an error message: the message, closed with a full stop
// unless it already ends with one (or with a character that sorts below it).
std::string ErrorReportText(std::string_view message);

}  // namespace tolvex
