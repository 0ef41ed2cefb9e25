/*
 * Hands out a batch's file names one at a time, from the arguments or from a list read through one
 * fixed buffer. Next takes raw names from NextFromList, which calls Fill when the buffer is used
 * up, and then tidies them. A list that cannot be opened twice is spooled as Next goes, and Rewind
 * turns reading over from the list to that spool. An empty source_ marks the argument form, so
 * Next and Rewind test it first.
 */
#include "file_list.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "engine/errors.h"

namespace tolvex::cli {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr const char* kSpoolName = "the temporary copy of the list";

}  // namespace

// The names of a list read once only, NUL after each, in a file of the C library's that is
// removed when it is closed or the program ends, however it ends.
struct InputList::Spool {
    std::FILE* file = nullptr;
    bool reading = false;  // the list was read to its end: the names are read back from here
    Spool() : file(std::tmpfile()) {
        if (file == nullptr) {
            throw IoFailure(errno, FileOperation::Open, kSpoolName);
        }
    }
    ~Spool() { std::fclose(file); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
};

InputList::InputList(InputList&&) noexcept = default;
InputList& InputList::operator=(InputList&&) noexcept = default;
InputList::~InputList() = default;

InputList InputList::FromArguments(std::vector<std::string> files) {
    InputList list;
    list.arguments_ = std::move(files);
    return list;
}

InputList InputList::FromFile(const std::string& path, char separator) {
    InputList list;
    list.source_ = path == "-" ? "standard input" : path;
    list.separator_ = separator;
    list.file_ =
        path == "-" ? platform::InputFile::StandardInput() : platform::InputFile::Open(path);
    // Standard input is spooled even when it is redirected from a file, because Rewind reopens by
    // path and has none for it.
    list.rereadable_ = !list.file_->IsStandardInput() && list.file_->Size().has_value();
    if (!list.rereadable_) {
        list.spool_ = std::make_unique<Spool>();
    }
    list.buffer_ = std::make_unique<char[]>(kBufferSize);
    return list;
}

bool InputList::Fill() {
    std::size_t got = 0;
    if (spool_ && spool_->reading) {
        got = std::fread(buffer_.get(), 1, kBufferSize, spool_->file);
        if (got == 0 && std::ferror(spool_->file)) {
            throw IoFailure(errno, FileOperation::Read, kSpoolName);
        }
    } else {
        got = file_->Read(buffer_.get(), kBufferSize);
    }
    start_ = 0;
    end_ = got;
    return got > 0;
}

// The next name up to its separator, or the last one without it; false at the end.
bool InputList::NextFromList(std::string& path) {
    // The spool ends names with NUL whatever the list used, so a name from a -0 list may hold a
    // newline and still read back whole.
    const char separator = spool_ && spool_->reading ? '\0' : separator_;
    path.clear();
    for (;;) {
        if (start_ == end_) {
            // A last name without its separator is returned here; the next call finds path empty
            // and returns false, without reading a finished source again.
            if (atEnd_ || !Fill()) {
                atEnd_ = true;
                return !path.empty();
            }
        }
        const char* from = buffer_.get() + start_;
        const void* found = std::memchr(from, separator, end_ - start_);
        // A name may straddle two fills: if "data/" ends the buffer and "a.csv" opens the next,
        // the first pass appends 5 bytes and loops, and the second appends 5 more and steps over
        // the separator.
        const std::size_t take =
            found != nullptr ? static_cast<const char*>(found) - from : end_ - start_;
        // Tested before the append, so path never grows past 65536 bytes; a name of exactly that
        // length passes.
        if (path.size() + take > kLongestName) {
            throw std::length_error("a name in the list " + source_ + " is longer than " +
                                    std::to_string(kLongestName) + " bytes: is it a list?");
        }
        path.append(from, take);
        start_ += take;
        if (found != nullptr) {
            ++start_;
            return true;
        }
    }
}

bool InputList::Next(std::string& path) {
    if (source_.empty()) {
        if (nextArgument_ == arguments_.size()) {
            return false;
        }
        path = arguments_[nextArgument_++];
        return true;
    }
    for (;;) {
        const bool fromSpool = spool_ && spool_->reading;
        if (!NextFromList(path)) {
            return false;
        }
        // Spooled names lost their CR on the first reading; taking off another would change a name
        // that really ends in one.
        if (!fromSpool && separator_ == '\n' && !path.empty() && path.back() == '\r') {
            path.pop_back();
        }
        if (path.empty()) {
            continue;
        }
        if (spool_ && !fromSpool &&
            (std::fwrite(path.data(), 1, path.size(), spool_->file) != path.size() ||
             std::fputc('\0', spool_->file) == EOF)) {
            throw IoFailure(errno, FileOperation::Write, kSpoolName);
        }
        if (path == "-") {
            path = "./-";
        }
        return true;
    }
}

void InputList::Rewind() {
    if (source_.empty()) {
        nextArgument_ = 0;
        return;
    }
    if (rereadable_) {
        file_ = platform::InputFile::Open(source_);
    } else if (!spool_->reading) {
        // What was not read yet goes to the spool too, which is read from now on.
        std::string rest;
        // Next itself writes each name to the spool, so the loop needs no body. The reading flag
        // must stay false until it ends, or Next would read from the spool instead of filling it.
        while (Next(rest)) {
        }
        if (std::fflush(spool_->file) != 0) {
            throw IoFailure(errno, FileOperation::Write, kSpoolName);
        }
        spool_->reading = true;
        file_.reset();
    }
    if (spool_ && spool_->reading) {
        std::rewind(spool_->file);
    }
    // Bytes still buffered from the earlier pass would otherwise come out as the first names of
    // the new one.
    start_ = end_ = 0;
    atEnd_ = false;
}

}  // namespace tolvex::cli
