/*
 * Turns a caught exception into the words shown to users, picking them by its dynamic type. The
 * pointer casts give null for other types, so each function tries its cases in turn and ends in a
 * fallback: what(), an empty text or false.
 */
#include "errors.h"

#include <new>

namespace tolvex {

RunCancelled::RunCancelled() : std::runtime_error("Cancelled") {}

namespace {

// Out of memory is one file's failure, said in words a user can act on; the next file may fit.
constexpr const char* kNoMemory = "not enough memory to repair it";

}  // namespace

// Bytes above '.' (46) get a stop: "Disk full" becomes "Disk full.", while "Done." and an empty
// message stay as they are. Without the unsigned cast, a UTF-8 ending byte (128 or more) would be
// negative where char is signed, and get none.
std::string ErrorReportText(std::string_view message) {
    std::string text(message);
    // Compared as a byte value: a message ending in a blank, "!" or "-" keeps its last character.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
        text += '.';
    }
    return text;
}

std::string FailureDetail(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const IoFailure*>(&error)) {
        return failure->Detail();
    }
    if (const auto* problem = dynamic_cast<const CannotCreate*>(&error)) {
        return problem->Detail();
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return kNoMemory;
    }
    return error.what();
}

// Overflow and cancellation get wording here that fits inside a sentence; FailureDetail leaves
// both to what(), so a cancelled run gives "Cancelled" there and "cancelled" here.
std::string FailureReason(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const IoFailure*>(&error)) {
        return failure->Reason();
    }
    if (const auto* problem = dynamic_cast<const CannotCreate*>(&error)) {
        return problem->Reason();
    }
    if (dynamic_cast<const FloatingPointOverflow*>(&error) != nullptr) {
        return "a number too large for its field";
    }
    if (dynamic_cast<const RunCancelled*>(&error) != nullptr) {
        return "cancelled";
    }
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) {
        return kNoMemory;
    }
    return error.what();
}

std::string FailureWhere(const std::exception& error) {
    if (const auto* failure = dynamic_cast<const IoFailure*>(&error)) {
        return failure->Where();
    }
    return {};
}

// The null test must come first: errors that are no IoFailure answer false.
bool HeldByAnotherProgram(const std::exception& error) {
    const auto* failure = dynamic_cast<const IoFailure*>(&error);
    return failure != nullptr && failure->Held();
}

bool FailedOnceTheCopyWasWhole(const std::exception& error) {
    const auto* failure = dynamic_cast<const IoFailure*>(&error);
    return failure != nullptr && failure->operation() == FileOperation::Replace;
}

}  // namespace tolvex
