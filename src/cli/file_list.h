#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tolvex::cli {

// The files a batch is given, in order: the FILE arguments, or the names of a list file
// (--files-from), one a line or each ending with a NUL byte (-0, as find -print0 writes them).
//
// A list is read as it is needed, never held: however many files it names, it takes the memory
// of its longest name. It can be read again from its start (Rewind), for a batch that looks at
// every file before it repairs any: a list file is opened again, and a list that cannot be
// (standard input, a pipe) is copied, as it is read the first time, to a temporary file that is
// read the second time.
class InputList {
  public:
    // The longest name a list may hold: far beyond any path a system takes, so that a file
    // given by mistake (a data file, a binary) is not read into memory whole as one name.
    static constexpr std::size_t kLongestName = 64 * 1024;

    static InputList FromArguments(std::vector<std::string> files);
    // The list at `path` ("-": standard input), its names ending with `separator` ('\n' or
    // '\0'); throws IoFailure when it cannot be opened.
    static InputList FromFile(const std::string& path, char separator);

    InputList(InputList&&) noexcept;
    InputList& operator=(InputList&&) noexcept;
    ~InputList();

    // The next file's path; false after the last. In a list, empty names are passed over, a
    // line's CR before its LF is not part of its name, and a name "-" is the file of that name
    // in the current folder ("./-"), not standard input. Throws IoFailure when reading the
    // list fails, and std::length_error for a name longer than kLongestName.
    bool Next(std::string& path);
    // Back to the first file. Throws IoFailure when the list cannot be opened again.
    void Rewind();
    // Where the names come from, for messages: the list's path, or empty for the arguments.
    const std::string& Source() const { return source_; }

  private:
    InputList() = default;
    bool NextFromList(std::string& path);
    bool Fill();

    std::vector<std::string> arguments_;
    std::size_t nextArgument_ = 0;

    std::string source_;
    char separator_ = '\n';
    std::optional<platform::InputFile> file_;
    bool rereadable_ = false;  // a regular file, which is opened again to be read again
    std::unique_ptr<char[]> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    // A list read once only: its names as they are read, then read back from here.
    struct Spool;
    std::unique_ptr<Spool> spool_;
};

}  // namespace tolvex::cli
