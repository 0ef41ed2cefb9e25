#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/file_errors.h"

namespace tolvex {

// A number too large for the field it is stored in. Ends the run like an I/O failure.
class FloatingPointOverflow : public std::runtime_error {
  public:
    FloatingPointOverflow();
};

// The text of the error report for an error message: the message, closed with a full stop
// unless it already ends with one (or with a character that sorts below it).
std::string ErrorReportText(std::string_view message);

}  // namespace tolvex
