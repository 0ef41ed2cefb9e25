#pragma once

#include <stdexcept>
#include <string>

namespace tolvex::platform {

// What the system was asked to do when it failed, so that a message can say so.
enum class FileOperation { Open, Read, Write, Sync, Replace, Close };

// Whether an error code says that another program holds the file: a sharing violation or a
// lock (Windows). Such a file is not broken, and closing the other program lets a repair
// through. No POSIX code says so: there, other programs hold no file against this one.
bool HeldByAnotherProgram(int code);

// What users read when another program holds `path`: "Day1.csv is open in another program (it
// is being written, or a spreadsheet holds it): close it and try again".
std::string HeldFileText(const std::string& path);

// A failed open, read, write, sync, rename or close. It ends the current run at once and is
// never handled inside the engine: the front ends turn it into the user's error report.
class IoFailure : public std::runtime_error {
  public:
    // what() is the error report's message for `code` ("I/O error 28").
    explicit IoFailure(int code);
    IoFailure(int code, FileOperation operation, std::string path);
    // The system's error code behind the failure: errno, or the Windows error code.
    int code() const noexcept { return code_; }
    FileOperation operation() const noexcept { return operation_; }
    // The file the operation was on; empty when not known.
    const std::string& path() const noexcept { return path_; }
    // The message with the system's own words and the file, for a command line:
    // "I/O error 28 (no space left on device) writing out.csv"; for a file another program
    // holds, HeldFileText.
    std::string Detail() const;
    // Why, in the system's own words ("no space left on device"), or the message when the
    // system has none for the code; for a file another program holds, HeldFileText.
    std::string Reason() const;
    // What was being done to which file: "writing out.csv"; empty when the file is not known,
    // and for a file another program holds, whose words name it already.
    std::string Where() const;
    // Whether another program holds the file open so that it may not be opened or replaced
    // (HeldByAnotherProgram).
    bool Held() const noexcept { return HeldByAnotherProgram(code_); }

  private:
    int code_;
    FileOperation operation_ = FileOperation::Read;
    std::string path_;
};

// The message users see for a system error code: the four errors they can act on get words,
// everything else its number ("I/O error 28" for a full disk on Linux, 112 on Windows).
std::string IoErrorMessage(int code);

// The system's own description of an error code, in English whatever the user's language (the
// messages around it are English), starting in lower case ("no space left on device"); empty
// when the system has none.
std::string SystemErrorText(int code);

// Whether the error code says that the disk is full.
bool IsDiskFull(int code);

// Whether a failure with the system's error `code` may pass if the same work is tried again
// later: no space, a device's or the network's I/O error, too many open files, no memory, a
// file held by another program, a time-out. Anything else (no such file, permission denied, a
// read-only disk, a file too large) fails the same way the next time.
bool ErrorMayPass(int code);

// Why the repaired copy cannot be created where the user asked for it.
enum class CreateProblem {
    IsDataFile,          // the chosen file is the data file being read, under some name
    NoSuchFolder,        // the folder it would go into does not exist
    PermissionDenied,    // the folder, or the file to be replaced, may not be written
    Exists,              // a file is there and is to be kept
    IsFolder,            // the name is a folder's
    FolderNotReadable,   // the folder may be written but not read, so the copy cannot be synced
    ReadOnly,            // the file to be replaced is read-only
    Device,              // the name is a device's (Windows), which the system would not open
    LinkInSharedFolder,  // a link on the way belongs to another user in a shared folder
    DanglingLink,        // the name is a link to nothing, through which a file would be created
    Other,               // anything else the system reported, with its code
};

// Whether the copy was not created because a link on the way may not be followed: a refusal,
// which no option overrides.
inline bool IsRefusedLink(CreateProblem problem) {
    return problem == CreateProblem::LinkInSharedFolder || problem == CreateProblem::DanglingLink;
}

// The repaired copy could not be created. what() is "Cannot create " and the path.
class CannotCreate : public std::runtime_error {
  public:
    // `link`: for a link that is not followed, the link itself as reached from `path`.
    CannotCreate(std::string path, CreateProblem problem, int code = 0, std::string link = {});
    CreateProblem problem() const noexcept { return problem_; }
    // The system's error code behind CreateProblem::Other (and any other problem it came from).
    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }
    // what() with the reason: "Cannot create X: it is the data file".
    std::string Detail() const;
    // The reason alone: "it is the data file", "no such folder", "I/O error 30 (read-only file
    // system)", "out.csv is a link owned by another user in a shared folder; not followed".
    std::string Reason() const;

  private:
    std::string path_;
    CreateProblem problem_;
    int code_;
    std::string link_;
};

}  // namespace tolvex::platform
