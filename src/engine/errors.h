#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvex {

// A failed read, write, open or close. It ends the current run at once and is never handled
// inside the engine: the front ends turn it into the user's error report.
class IoFailure : public std::runtime_error {
  public:
    explicit IoFailure(int code);
    // The system's error number (errno) behind the failure.
    int code() const noexcept { return code_; }

  private:
    int code_;
};

// A number too large for the field it is stored in. Ends the run like an I/O failure.
class FloatingPointOverflow : public std::runtime_error {
  public:
    FloatingPointOverflow();
};

// The message users see for a system error number: the four errors they can act on get
// words, everything else its number ("I/O error 28" for a full disk).
std::string IoErrorMessage(int code);

// The text of the error report for an error message: the message, closed with a full stop
// unless it already ends with one (or with a character that sorts below it).
std::string ErrorReportText(std::string_view message);

}  // namespace tolvex
