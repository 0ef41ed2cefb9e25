/*
 * Composes the sentences that report a failed file operation or a copy that could not be created.
 * The exceptions keep the raw code and the path, and their what() is fixed at construction; the
 * longer texts are put together when asked for, from the code's message and the system's own
 * words. A file held by another program is tested for first, because its one sentence replaces the
 * other parts.
 */
#include "file_errors.h"

#include <utility>

namespace tolvex::platform {
namespace {

const char* VerbOf(FileOperation operation) {
    switch (operation) {
        case FileOperation::Open:
            return "opening";
        case FileOperation::Read:
            return "reading";
        case FileOperation::Write:
            return "writing";
        case FileOperation::Sync:
            return "syncing";
        case FileOperation::Replace:
            return "putting in place";
        case FileOperation::Close:
            return "closing";
    }
    // Reached only by a value outside the enumeration, so that the function still returns a word.
    return "using";
}

std::string ReasonOf(CreateProblem problem, int code, const std::string& link) {
    switch (problem) {
        case CreateProblem::IsDataFile:
            return "it is the data file";
        case CreateProblem::NoSuchFolder:
            return "no such folder";
        case CreateProblem::PermissionDenied:
            return "permission denied";
        case CreateProblem::Exists:
            return "the file exists";
        case CreateProblem::IsFolder:
            return "it is a folder";
        case CreateProblem::FolderNotReadable:
            return "the folder cannot be read, so the copy could not be synced to the disk";
        case CreateProblem::ReadOnly:
            return "it is read-only";
        case CreateProblem::Device: {
            // Without words from the system the brackets hold the code's message instead, so they
            // are never left empty by a missing description.
            const std::string words = SystemErrorText(code);
            return "it is a device that cannot be written (" +
                   (words.empty() ? IoErrorMessage(code) : words) + ")";
        }
        case CreateProblem::LinkInSharedFolder:
            return link + " is a link owned by another user in a shared folder; not followed";
        case CreateProblem::DanglingLink:
            return link + " is a link to a path that does not exist; not followed";
        case CreateProblem::Other:
            break;
    }
    std::string text = IoErrorMessage(code);
    std::string words = SystemErrorText(code);
    return words.empty() ? text : text + " (" + words + ")";
}

}  // namespace

std::string HeldFileText(const std::string& path) {
    return (path.empty() ? std::string("The file") : path) +
           " is open in another program (it is being written, or a spreadsheet holds it): close "
           "it and try again";
}

// operation_ stays at its default Read here, which no text shows: path_ is empty, and Where() then
// returns nothing.
IoFailure::IoFailure(int code) : std::runtime_error(IoErrorMessage(code)), code_(code) {}

IoFailure::IoFailure(int code, FileOperation operation, std::string path)
    : std::runtime_error(IoErrorMessage(code)),
      code_(code),
      operation_(operation),
      path_(std::move(path)) {}

std::string IoFailure::Detail() const {
    if (Held()) {
        return HeldFileText(path_);
    }
    std::string text = what();
    std::string words = SystemErrorText(code_);
    if (!words.empty()) {
        text += " (" + words + ")";
    }
    // Where() is empty without a path, so the space before it is added only when there is one.
    if (!path_.empty()) {
        text += ' ';
        text += Where();
    }
    return text;
}

std::string IoFailure::Reason() const {
    if (Held()) {
        return HeldFileText(path_);
    }
    std::string words = SystemErrorText(code_);
    return words.empty() ? std::string(what()) : words;
}

std::string IoFailure::Where() const {
    return path_.empty() || Held() ? std::string() : std::string(VerbOf(operation_)) + " " + path_;
}

// The message is built from `path` before it is moved, as the base is initialised first. link_
// must stay declared after path_, because it falls back to a copy of it: "out.csv" with
// DanglingLink and no link gives a reason that starts with "out.csv is a link".
CannotCreate::CannotCreate(std::string path, CreateProblem problem, int code, std::string link)
    : std::runtime_error("Cannot create " + path),
      path_(std::move(path)),
      problem_(problem),
      code_(code),
      link_(link.empty() ? path_ : std::move(link)) {}

std::string CannotCreate::Detail() const {
    return std::string(what()) + ": " + Reason();
}

std::string CannotCreate::Reason() const {
    return ReasonOf(problem_, code_, link_);
}

}  // namespace tolvex::platform
