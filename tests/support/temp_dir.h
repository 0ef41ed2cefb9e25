#pragma once

#include <cstddef>
#include <set>
#include <string>

namespace tolvex::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The whole content of a file as bytes; throws when it cannot be read.
std::string ReadBytes(const std::string& path);
// Writes `bytes` as the whole content of `path`.
void WriteBytes(const std::string& path, const std::string& bytes);
// Writes `prefix`, then `size` bytes of `fill`, then `suffix`, as the whole content of `path`,
// in pieces: the test itself never holds the long line.
void WriteLongLine(const std::string& path, const std::string& prefix, std::size_t size, char fill,
                   const std::string& suffix);
// The names in a folder, hidden ones included, in UTF-8.
std::set<std::string> NamesIn(const std::string& folder);
// The number of descriptors (on Windows, handles) this process has open, to show that nothing
// leaks. Wine counts no handles: there it is always 0, and only FileIsOpen tells.
int OpenDescriptorCount();
// Whether this process holds the file at `path` open.
bool FileIsOpen(const std::string& path);

}  // namespace tolvex::testing
