#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "file_errors.h"

// The file services the engine needs, with one side for POSIX systems and one for Windows.
// Paths are UTF-8 on every system. Failures throw IoFailure or CannotCreate with the system's
// own error code, which the error messages show.
namespace tolvex::platform {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

// What makes a file itself, whatever the names, links or hard links it is reached through:
// device and inode, or on Windows the volume's serial number and the file index.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// The identity of the file at `path`, symbolic links followed; nothing when there is no file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The size of the regular file at `path`; nothing for anything else or nothing at all.
std::optional<std::uint64_t> SizeOfFile(const std::string& path);

// A file opened for reading. Other programs may read it too, but none may write it while it
// is open where the system can enforce that (Windows). Elsewhere other programs may write it:
// the identity checks of OutputFile only keep this program from writing its copy over it.
class InputFile {
  public:
    // Throws IoFailure (FileOperation::Open) when the file cannot be opened.
    static InputFile Open(const std::string& path);
    // Standard input, read in binary; never closed by this object.
    static InputFile StandardInput();
#ifndef _WIN32
    // An open descriptor, closed by this object only when `owns`; its offsets count from the
    // start of its file, so a test gives it standing there.
    static InputFile FromDescriptor(int descriptor, bool owns, std::string path = {});
#endif

    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Closes the file if it is still open, without reporting a failure.
    ~InputFile();

    // Reads up to `size` bytes; 0 only at the end of the file. An interrupted read is retried.
    std::size_t Read(char* buffer, std::size_t size);
    // Reads up to `size` bytes from `offset` on; 0 only at the end of the file. Several threads
    // may read one file so at once. Where it leaves the position Read goes on from differs
    // between systems, so a file read at offsets is read no other way after. Only for a file
    // that CanReadAt.
    std::size_t ReadAt(char* buffer, std::size_t size, std::uint64_t offset) const;
    // Whether ReadAt can read it: a regular file whose offsets count from its start. Standard
    // input may have been left anywhere in its file by the program before, so it never can.
    bool CanReadAt() const {
        return open_ && !standardInput_ && Size().has_value();
    }
    // Closes the file; throws IoFailure when the system reports a failure.
    void Close();
    bool IsOpen() const noexcept {
        return open_;
    }
    bool IsStandardInput() const noexcept {
        return standardInput_;
    }
    std::optional<FileIdentity> Identity() const;
    // The size of a regular file; nothing for a pipe, a terminal or a device.
    std::optional<std::uint64_t> Size() const;
    // As the file was named when opened, for messages.
    const std::string& Path() const noexcept {
        return path_;
    }

  private:
    InputFile(NativeHandle handle, bool owns, std::string path);
    void Release() noexcept;

    NativeHandle handle_{};
    bool open_ = false;
    bool owns_ = false;
    bool standardInput_ = false;
    std::string path_;
};

enum class ExistingFile { Replace, Keep };

// The device that takes whatever is written to it and keeps nothing.
#ifdef _WIN32
inline constexpr const char* kNullDevice = "NUL";
#else
inline constexpr const char* kNullDevice = "/dev/null";
#endif

// Where a repaired copy is written. A copy in a file is written to a temporary file in the
// folder it goes to, which Commit puts in place in one atomic step: until then the chosen name
// keeps what it had, and a copy that is discarded, or a run that is killed, leaves nothing
// behind under it. Where the system offers unnamed temporary files, a killed run leaves
// nothing at all; otherwise the temporary file is hidden, named with a fixed length whatever
// the copy's name (TemporaryName), and removed when the copy is discarded and when the program
// is interrupted or terminated by a signal. Character devices, pipes and standard output are
// written in place: they cannot be replaced, and writing them replaces no file.
class OutputFile {
  public:
    // Prepares the copy that Commit puts at `path`. A symbolic link at `path` is followed, so
    // the file it points to is replaced, unless LinkNotToFollow refuses it or one on the way:
    // then nothing is written. An existing file is replaced only with ExistingFile::Replace,
    // and the copy keeps its permission bits; a read-only one is not replaced; a block device
    // (a disk) is written only with ExistingFile::Replace too. Refuses the data file under any name
    // (`dataFile`, when given), in a folder that ignores case under any spelling too. Opens the
    // folder the copy goes to before anything is written, so that the copy can be synced there once
    // it is in place: a folder that may be written but not read is refused. Throws CannotCreate.
    static OutputFile Create(const std::string& path, ExistingFile existing,
                             const InputFile* dataFile);
    // Standard output, written in binary; refused when it is the data file itself.
    static OutputFile StandardOutput(const InputFile* dataFile);
#ifndef _WIN32
    // An open descriptor written in place, closed by this object only when `owns`.
    static OutputFile FromDescriptor(int descriptor, bool owns, std::string path = {});
#endif

    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Discards a copy that was never committed.
    ~OutputFile();

    // Writes all of `data`; an interrupted or short write is continued. Throws IoFailure.
    void Write(const char* data, std::size_t size);
    // Syncs the copy to the disk, puts it in place in one step and syncs the folder, so that
    // after a crash the name holds either the earlier file or the whole copy. Without
    // ExistingFile::Replace, a file that appeared at the name meanwhile is kept and
    // CannotCreate(Exists) thrown, also where the folder can neither rename without replacing
    // nor link (FAT, exFAT): there the name is first taken by an empty file, created only if
    // nothing is there, and the copy renamed over it. On any failure the copy is discarded
    // and the name keeps what it had: a failure thrown always means that. Only the last sync
    // of the folder comes after the copy is in place; when it fails, Commit succeeds and
    // FolderNotSynced tells why the copy may not survive a crash.
    void Commit();
    // After a Commit, the error that kept the folder from being synced; 0 when it was synced
    // (or the filesystem syncs no folders).
    int FolderNotSynced() const noexcept {
        return folderSyncError_;
    }
    // Cuts the copy to its first `size` bytes (at most those written), before it is put in
    // place; what is written next follows them. False for a copy written in place, which
    // cannot be cut.
    bool CutTo(std::uint64_t size);
    // Throws the copy away; the name keeps what it had. Never fails.
    void Discard() noexcept;

    bool IsOpen() const noexcept {
        return kind_ != Kind::Closed;
    }
    // How many bytes have been written so far.
    std::uint64_t BytesWritten() const noexcept {
        return written_;
    }
    // Where the copy goes: the chosen path, with a symbolic link followed.
    const std::string& Path() const noexcept {
        return target_;
    }
    std::optional<FileIdentity> Identity() const;

  private:
    friend std::vector<std::exception_ptr> CommitTogether(const std::vector<OutputFile*>& copies);

    enum class Kind { Closed, InPlace, Unnamed, Named };
    OutputFile(Kind kind, NativeHandle handle, bool owns, std::string target);
    void CloseQuietly() noexcept;
#ifdef _WIN32
    void CommitUnnamed();
    void CommitNamed();
    static OutputFile InPlace(const std::string& path, const std::string& target, bool device);
#else
    void SyncForCommit();
    void PutInPlace();
    void PlaceUnnamed();
    void PlaceNamed();
    void FinishInPlace() noexcept;
    void ReleaseFolder() noexcept;
#endif

    Kind kind_ = Kind::Closed;
    NativeHandle handle_{};
    bool owns_ = false;
    bool replace_ = false;
    std::string target_;     // the final path
    std::string temporary_;  // the hidden temporary file's path, when it has one
    int cleanupSlot_ = -1;   // where a named temporary file is registered for signals
    std::uint64_t written_ = 0;
    int folderSyncError_ = 0;
#ifndef _WIN32
    int folder_ = -1;           // the folder the copy goes to, opened to sync it
    std::uint64_t opened_ = 0;  // when it was created, in the order of the process's copies
#endif
#ifdef _WIN32
    unsigned long attributes_ = 0;  // what the copy takes from the file it replaces
#endif
};

// Commits several copies at once, each as Commit would, for many small copies: where one sync
// of a whole filesystem writes out every copy on it and reports any failure to write one (ext4,
// xfs, btrfs and tmpfs, on Linux from 5.8), the copies on it are synced by one such sync, else
// each on its own; then each is put in place, and then each of their folders is synced once.
// A copy appears under its name whole or not at all, however the group ends: none is put in
// place before every copy of its filesystem is on the disk. Returns, for each copy, what Commit
// would have thrown (nothing when it is in place); a failed filesystem sync fails each copy it
// was to write. On Windows, each copy is committed on its own.
std::vector<std::exception_ptr> CommitTogether(const std::vector<OutputFile*>& copies);

// Where a file written at `path` would land, whatever the spelling: the identity of its folder
// (or, for a folder that does not exist yet, its absolute path) and its name as that folder
// compares names. Two paths with equal keys name the same directory entry. In a folder that
// ignores case (FAT, exFAT, NTFS), names equal but for case are one entry: there the key holds
// the folder's absolute path and the name with their letters in one case, since a filesystem
// reached through FUSE may give each spelling of a name an inode number of its own.
struct EntryKey {
    std::optional<FileIdentity> folder;
    std::string folderPath;  // used only when the folder does not exist
    std::string name;
    auto operator<=>(const EntryKey&) const = default;
};
EntryKey KeyOfEntry(const std::string& path);

// `path` with its symbolic links followed to the file a write would reach (which need not
// exist); `path` itself when it is no link.
std::string FollowLinks(const std::string& path);

// A symbolic link that a file written at some path must not be reached through, and why
// (CreateProblem::LinkInSharedFolder or CreateProblem::DanglingLink).
struct RefusedLink {
    std::string link;  // the link, as reached from the path given
    CreateProblem problem;
};

// The first symbolic link on the way to `path`, its last name included, that writing a file
// there must not follow: in a folder that is sticky and writable by others (a shared folder,
// as /tmp), a link that belongs neither to the user running the program nor to the folder's
// owner, since another user may have planted it to point at any file this user may write;
// and a last name that is a link to nothing, through which a file would be created wherever
// the link's maker chose. Nothing when every link may be followed (always, on Windows).
std::optional<RefusedLink> LinkNotToFollow(const std::string& path);

}  // namespace tolvex::platform
