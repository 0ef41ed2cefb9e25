#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string_view>
#include <utility>

#include "fault_injection.h"
#include "files.h"
#include "paths.h"
#include "temporary_cleanup.h"
#include "temporary_name.h"
#include "text_conversion_win32.h"

namespace tolvex::platform {
namespace {

HANDLE AsHandle(NativeHandle handle) {
    return static_cast<HANDLE>(handle);
}

int LastError() {
    return static_cast<int>(::GetLastError());
}

// The calls a test may make fail, each through the fault seam first. Injected codes are
// Windows error codes here.
bool InjectedError(SystemCall call) {
    std::optional<InjectedFault> fault = FaultBefore(call);
    if (fault && fault->error != 0) {
        ::SetLastError(static_cast<DWORD>(fault->error));
        return true;
    }
    return false;
}

HANDLE SysCreateFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                     DWORD flags) {
    if (InjectedError(SystemCall::Open)) {
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

DWORD ChunkOf(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
}

DWORD InjectedCount(SystemCall call, DWORD size, bool& failed) {
    failed = false;
    if (std::optional<InjectedFault> fault = FaultBefore(call)) {
        if (fault->error != 0) {
            ::SetLastError(static_cast<DWORD>(fault->error));
            failed = true;
            return 0;
        }
        return std::min<DWORD>(size,
                               static_cast<DWORD>(std::max<std::size_t>(fault->shortCount, 1)));
    }
    return size;
}

BOOL SysReadFile(HANDLE handle, char* buffer, std::size_t size, DWORD& got) {
    bool failed = false;
    const DWORD count = InjectedCount(SystemCall::Read, ChunkOf(size), failed);
    return failed ? FALSE : ::ReadFile(handle, buffer, count, &got, nullptr);
}

// A read from `offset` on: a synchronous handle given an OVERLAPPED offset reads there, and
// threads reading one handle so are served one after the other by the system.
BOOL SysReadFileAt(HANDLE handle, char* buffer, std::size_t size, std::uint64_t offset,
                   DWORD& got) {
    bool failed = false;
    const DWORD count = InjectedCount(SystemCall::Read, ChunkOf(size), failed);
    if (failed) {
        return FALSE;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ::ReadFile(handle, buffer, count, &got, &at);
}

BOOL SysWriteFile(HANDLE handle, const char* data, std::size_t size, DWORD& put) {
    bool failed = false;
    const DWORD count = InjectedCount(SystemCall::Write, ChunkOf(size), failed);
    return failed ? FALSE : ::WriteFile(handle, data, count, &put, nullptr);
}

BOOL SysFlush(HANDLE handle) {
    return InjectedError(SystemCall::Sync) ? FALSE : ::FlushFileBuffers(handle);
}

BOOL SysMove(const std::wstring& from, const std::wstring& to, DWORD flags) {
    return InjectedError(SystemCall::Rename) ? FALSE
                                             : ::MoveFileExW(from.c_str(), to.c_str(), flags);
}

// The handle is released even when the close is made to fail, as a failing close releases it.
BOOL SysClose(HANDLE handle) {
    const bool fail = InjectedError(SystemCall::Close);
    const DWORD error = ::GetLastError();
    const BOOL closed = ::CloseHandle(handle);
    if (fail) {
        ::SetLastError(error);
        return FALSE;
    }
    return closed;
}

// What the system tells of an open file: its identity, attributes and kind.
struct HandleFacts {
    FileIdentity identity;
    DWORD attributes = 0;
    bool disk = false;  // a file on a disk, not a device, pipe or console
};

std::optional<HandleFacts> FactsOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return std::nullopt;
    }
    HandleFacts facts;
    facts.identity = {info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    facts.attributes = info.dwFileAttributes;
    facts.disk = ::GetFileType(handle) == FILE_TYPE_DISK;
    return facts;
}

// Opens `path` only to ask about it (no reading or writing, no sharing refused), folders too.
HANDLE OpenForQuery(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::optional<HandleFacts> FactsOfPath(const std::string& path, int& error) {
    HANDLE handle = OpenForQuery(WideFromUtf8(path));
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastError();
        return std::nullopt;
    }
    std::optional<HandleFacts> facts = FactsOf(handle);
    // The system's own error, when it gave one: never a failure said as error 0.
    error = facts ? 0 : LastError();
    // A device (NUL, CON, a serial port: names that are devices in every folder, with any
    // extension) has no file information, and is no file on a disk: it is known by its kind,
    // with an identity that no file has.
    const DWORD type = ::GetFileType(handle);
    if (!facts && (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE)) {
        facts = HandleFacts{};
        error = 0;
    }
    ::CloseHandle(handle);
    return facts;
}

// The folder that holds a path's entry, as a path the system can open: "." for a bare name
// (where FolderOf, which names a path's folder part, gives "").
std::string ParentFolder(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    if (separator == std::string::npos) {
        return ".";
    }
    // "C:\x" lies in "C:\", not in the drive's current folder "C:".
    if (separator == 0 || (separator == 2 && path[1] == ':')) {
        return path.substr(0, separator + 1);
    }
    return path.substr(0, separator);
}

std::string NameOf(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
    return IsSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

std::string HiddenName(const std::string& target) {
    return Joined(ParentFolder(target), TemporaryName());
}

bool NamesADevice(const std::string& path) {
    wchar_t full[MAX_PATH];
    const DWORD length = ::GetFullPathNameW(WideFromUtf8(path).c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH &&
           std::wstring_view(full, length).starts_with(L"\\\\.\\");
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Replacing a file that another program holds open without sharing its deletion is "access
// denied", as for a file the user may not replace: asked for deletion alone, sharing all
// else, such a file answers with a sharing violation, which says what it is.
int WhyNotReplaced(const std::string& path) {
    HANDLE handle = ::CreateFileW(WideFromUtf8(path).c_str(), DELETE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? ERROR_SHARING_VIOLATION
                                                           : ERROR_ACCESS_DENIED;
    }
    ::CloseHandle(handle);
    return ERROR_ACCESS_DENIED;
}

CreateProblem ProblemOf(int code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_DIRECTORY:
            return CreateProblem::NoSuchFolder;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
            return CreateProblem::PermissionDenied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return CreateProblem::Exists;
        default:
            return CreateProblem::Other;
    }
}

std::string WithoutLongPathPrefix(std::string path) {
    if (path.starts_with("\\\\?\\UNC\\")) {
        return "\\\\" + path.substr(8);
    }
    if (path.starts_with("\\\\?\\")) {
        return path.substr(4);
    }
    return path;
}

std::string UpperCase(const std::string& text) {
    std::wstring wide = WideFromUtf8(text);
    if (!wide.empty()) {
        ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    }
    return Utf8FromWide(wide);
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    int error = 0;
    std::optional<HandleFacts> facts = FactsOfPath(path, error);
    return facts ? std::optional<FileIdentity>(facts->identity) : std::nullopt;
}

std::optional<std::uint64_t> SizeOfFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return std::nullopt;
    }
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::string FollowLinks(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return path;
    }
    HANDLE handle = OpenForQuery(wide);
    if (handle == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring final(32768, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(handle);
    if (length == 0 || length >= final.size()) {
        return path;
    }
    final.resize(length);
    return WithoutLongPathPrefix(Utf8FromWide(final));
}

// Links are followed as the system follows them: making a symbolic link on Windows takes a
// privilege that ordinary users do not hold.
std::optional<RefusedLink> LinkNotToFollow(const std::string&) {
    return std::nullopt;
}

EntryKey KeyOfEntry(const std::string& path) {
    const std::string target = FollowLinks(path);
    EntryKey key;
    // Windows compares names without regard to case.
    key.name = UpperCase(NameOf(target));
    key.folder = IdentityOf(ParentFolder(target));
    if (!key.folder) {
        std::error_code ignored;
        key.folderPath = UpperCase(
            Utf8Path(std::filesystem::weakly_canonical(
                         std::filesystem::absolute(NativePath(ParentFolder(target))), ignored)
                         .lexically_normal()));
        while (key.folderPath.size() > 3 && IsSeparator(key.folderPath.back())) {
            key.folderPath.pop_back();
        }
    }
    return key;
}

// ---- InputFile

InputFile::InputFile(NativeHandle handle, bool owns, std::string path)
    : handle_(handle), open_(true), owns_(owns), path_(std::move(path)) {}

InputFile InputFile::Open(const std::string& path) {
    // Others may read the data file while it is read, but none may write it.
    HANDLE handle = SysCreateFile(WideFromUtf8(path), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle == INVALID_HANDLE_VALUE) {
        throw IoFailure(LastError(), FileOperation::Open, path);
    }
    return InputFile(handle, true, path);
}

InputFile InputFile::StandardInput() {
    InputFile input(::GetStdHandle(STD_INPUT_HANDLE), false, "standard input");
    input.standardInput_ = true;
    return input;
}

void InputFile::Release() noexcept {
    if (std::exchange(open_, false) && owns_) {
        SysClose(AsHandle(handle_));
    }
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
    DWORD got = 0;
    if (!SysReadFile(AsHandle(handle_), buffer, size, got)) {
        const int error = LastError();
        // The writing end of a pipe has closed: that is the end of the input.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            return 0;
        }
        throw IoFailure(error, FileOperation::Read, path_);
    }
    return got;
}

std::size_t InputFile::ReadAt(char* buffer, std::size_t size, std::uint64_t offset) const {
    DWORD got = 0;
    if (!SysReadFileAt(AsHandle(handle_), buffer, size, offset, got)) {
        const int error = LastError();
        if (error == ERROR_HANDLE_EOF) {
            return 0;
        }
        throw IoFailure(error, FileOperation::Read, path_);
    }
    return got;
}

void InputFile::Close() {
    if (std::exchange(open_, false) && owns_ && !SysClose(AsHandle(handle_))) {
        throw IoFailure(LastError(), FileOperation::Close, path_);
    }
}

std::optional<FileIdentity> InputFile::Identity() const {
    std::optional<HandleFacts> facts = open_ ? FactsOf(AsHandle(handle_)) : std::nullopt;
    return facts ? std::optional<FileIdentity>(facts->identity) : std::nullopt;
}

std::optional<std::uint64_t> InputFile::Size() const {
    LARGE_INTEGER size{};
    if (!open_ || ::GetFileType(AsHandle(handle_)) != FILE_TYPE_DISK ||
        !::GetFileSizeEx(AsHandle(handle_), &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

// ---- OutputFile

// A device (NUL, a console, a port, a pipe) cannot be replaced: it is written in place, and
// that replaces no file. One the system will not open for writing says so, with its reason.
OutputFile OutputFile::InPlace(const std::string& path, const std::string& target, bool device) {
    HANDLE handle = SysCreateFile(WideFromUtf8(target), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = LastError();
        throw CannotCreate(path, device ? CreateProblem::Device : ProblemOf(error), error);
    }
    return OutputFile(Kind::InPlace, handle, true, target);
}

OutputFile OutputFile::Create(const std::string& path, ExistingFile existing,
                              const InputFile* dataFile) {
    const std::string target = FollowLinks(path);
    // A name that is a device in every folder (NUL, CON, AUX, COM1 and the like, on older
    // systems with any extension too) is the device, as everywhere on Windows; the system
    // says which names are, by making a device's path of them.
    if (NamesADevice(target)) {
        return InPlace(path, target, true);
    }
    const std::optional<FileIdentity> data =
        dataFile != nullptr ? dataFile->Identity() : std::nullopt;
    int error = 0;
    const std::optional<HandleFacts> facts = FactsOfPath(target, error);
    if (!facts && error != ERROR_FILE_NOT_FOUND) {
        throw CannotCreate(path, ProblemOf(error), error);
    }
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (facts) {
        // The data file first: under any name, that is what the user must hear about.
        if (data && *data == facts->identity) {
            throw CannotCreate(path, CreateProblem::IsDataFile);
        }
        if ((facts->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            throw CannotCreate(path, CreateProblem::IsFolder, ERROR_DIRECTORY);
        }
        if (!facts->disk) {
            return InPlace(path, target, false);
        }
        if (existing == ExistingFile::Keep) {
            throw CannotCreate(path, CreateProblem::Exists, ERROR_FILE_EXISTS);
        }
        // A read-only file is not replaced behind its owner's back.
        if ((facts->attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            throw CannotCreate(path, CreateProblem::ReadOnly, ERROR_ACCESS_DENIED);
        }
        attributes = facts->attributes & ~FILE_ATTRIBUTE_TEMPORARY;
    }
    for (;;) {
        std::string hidden = HiddenName(target);
        // Registered and created in one hold, so that no moment is left in which Ctrl+C could
        // leave it behind. Others may read it, none may write it; deleting is shared so that
        // the Ctrl+C handler can remove it while this handle still holds it (Windows refuses
        // to delete a file held open without that; Wine does not check).
        TemporaryHold hold;
        const int slot = hold.Register(hidden);
        HANDLE handle =
            SysCreateFile(WideFromUtf8(hidden), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
        if (handle != INVALID_HANDLE_VALUE) {
            OutputFile file(Kind::Named, handle, true, target);
            file.temporary_ = std::move(hidden);
            file.cleanupSlot_ = slot;
            file.replace_ = existing == ExistingFile::Replace;
            file.attributes_ = attributes;
            return file;
        }
        error = LastError();
        hold.Unregister(slot);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            throw CannotCreate(path, ProblemOf(error), error);
        }
    }
}

OutputFile OutputFile::StandardOutput(const InputFile* dataFile) {
    HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (dataFile != nullptr) {
        std::optional<FileIdentity> data = dataFile->Identity();
        std::optional<HandleFacts> facts = FactsOf(handle);
        if (data && facts && *data == facts->identity) {
            throw CannotCreate("standard output", CreateProblem::IsDataFile);
        }
    }
    return OutputFile(Kind::InPlace, handle, false, "standard output");
}

std::optional<FileIdentity> OutputFile::Identity() const {
    std::optional<HandleFacts> facts = IsOpen() ? FactsOf(AsHandle(handle_)) : std::nullopt;
    return facts ? std::optional<FileIdentity>(facts->identity) : std::nullopt;
}

void OutputFile::Write(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD put = 0;
        if (!SysWriteFile(AsHandle(handle_), data, size, put)) {
            throw IoFailure(LastError(), FileOperation::Write, target_);
        }
        data += put;
        size -= put;
        written_ += put;
    }
}

void OutputFile::CloseQuietly() noexcept {
    if (owns_) {
        SysClose(AsHandle(handle_));
    }
}

void OutputFile::Commit() {
    switch (kind_) {
        case Kind::Closed:
            return;
        case Kind::InPlace:
            kind_ = Kind::Closed;
            if (owns_ && !SysClose(AsHandle(handle_))) {
                throw IoFailure(LastError(), FileOperation::Close, target_);
            }
            return;
        case Kind::Unnamed:
        case Kind::Named:
            CommitNamed();
            return;
    }
}

void OutputFile::CommitUnnamed() {
    CommitNamed();
}

bool OutputFile::CutTo(std::uint64_t size) {
    if (kind_ != Kind::Unnamed && kind_ != Kind::Named) {
        return false;
    }
    size = std::min(size, written_);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(AsHandle(handle_), at, nullptr, FILE_BEGIN) ||
        !::SetEndOfFile(AsHandle(handle_))) {
        return false;
    }
    written_ = size;
    return true;
}

// The bytes reach the disk before the name does, and the move itself is written through: a
// crash afterwards finds either the earlier file or the whole copy under the name.
void OutputFile::CommitNamed() {
    const std::wstring temporary = WideFromUtf8(temporary_);
    if (!SysFlush(AsHandle(handle_))) {
        const int error = LastError();
        Discard();
        throw IoFailure(error, FileOperation::Sync, target_);
    }
    if (!SysClose(AsHandle(handle_))) {
        const int error = LastError();
        owns_ = false;  // the handle is gone, whatever closing said
        Discard();
        throw IoFailure(error, FileOperation::Close, target_);
    }
    int error = 0;
    {
        // Moved and unregistered in one hold: Ctrl+C never takes the copy for a temporary file.
        TemporaryHold hold;
        // The copy takes the attributes of the file it replaces; it is hidden no more.
        ::SetFileAttributesW(temporary.c_str(), attributes_);
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace_ ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!SysMove(temporary, WideFromUtf8(target_), flags)) {
            error = LastError();
            ::DeleteFileW(temporary.c_str());
        }
        hold.Unregister(std::exchange(cleanupSlot_, -1));
        kind_ = Kind::Closed;
    }
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        throw CannotCreate(target_, CreateProblem::Exists, error);
    }
    if (error == ERROR_ACCESS_DENIED && replace_) {
        error = WhyNotReplaced(target_);
    }
    if (error == ERROR_ACCESS_DENIED && IsReadOnly(target_)) {
        throw CannotCreate(target_, CreateProblem::ReadOnly, error);
    }
    if (error != 0) {
        throw IoFailure(error, FileOperation::Replace, target_);
    }
}

void OutputFile::Discard() noexcept {
    switch (std::exchange(kind_, Kind::Closed)) {
        case Kind::Closed:
            return;
        case Kind::InPlace:
            CloseQuietly();
            return;
        case Kind::Unnamed:
        case Kind::Named: {
            CloseQuietly();
            TemporaryHold hold;
            ::DeleteFileW(WideFromUtf8(temporary_).c_str());
            hold.Unregister(std::exchange(cleanupSlot_, -1));
            return;
        }
    }
}

// Each copy on its own: the move written through is already the step that puts it in place.
std::vector<std::exception_ptr> CommitTogether(const std::vector<OutputFile*>& copies) {
    std::vector<std::exception_ptr> errors(copies.size());
    for (std::size_t i = 0; i < copies.size(); ++i) {
        try {
            copies[i]->Commit();
        } catch (...) {
            errors[i] = std::current_exception();
        }
    }
    return errors;
}

}  // namespace tolvex::platform
