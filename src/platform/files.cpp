#include "files.h"

#include <utility>

// What the two sides share: a copy object is made from its handle the same way; a file object
// moves like any other, leaving a closed one behind, and closes (or, for a copy never
// committed, discards) what it still holds when it goes.
namespace tolvex::platform {

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(other.handle_),
      open_(std::exchange(other.open_, false)),
      owns_(other.owns_),
      standardInput_(other.standardInput_),
      path_(std::move(other.path_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = other.handle_;
        open_ = std::exchange(other.open_, false);
        owns_ = other.owns_;
        standardInput_ = other.standardInput_;
        path_ = std::move(other.path_);
    }
    return *this;
}

InputFile::~InputFile() {
    Release();
}

OutputFile::OutputFile(Kind kind, NativeHandle handle, bool owns, std::string target)
    : kind_(kind), handle_(handle), owns_(owns), target_(std::move(target)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : kind_(std::exchange(other.kind_, Kind::Closed)),
      handle_(other.handle_),
      owns_(other.owns_),
      replace_(other.replace_),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      cleanupSlot_(std::exchange(other.cleanupSlot_, -1)),
      written_(other.written_),
      folderSyncError_(other.folderSyncError_)
#ifdef _WIN32
      ,
      attributes_(other.attributes_)
#else
      ,
      folder_(std::exchange(other.folder_, -1))
#endif
{
}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        Discard();
        kind_ = std::exchange(other.kind_, Kind::Closed);
        handle_ = other.handle_;
        owns_ = other.owns_;
        replace_ = other.replace_;
        target_ = std::move(other.target_);
        temporary_ = std::move(other.temporary_);
        cleanupSlot_ = std::exchange(other.cleanupSlot_, -1);
        written_ = other.written_;
        folderSyncError_ = other.folderSyncError_;
#ifdef _WIN32
        attributes_ = other.attributes_;
#else
        folder_ = std::exchange(other.folder_, -1);
#endif
    }
    return *this;
}

OutputFile::~OutputFile() {
    Discard();
}

}  // namespace tolvex::platform
