#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "temp_dir.h"

namespace tolvex::testing {

// The filesystems of the sticks and cards a lab carries between machines.
enum class DiskFormat { Fat, ExFat };

// A small disk image of its own, formatted and mounted through FUSE for a test (this kernel
// has no FAT module), and unmounted when it goes. FAT and exFAT here ignore case, give each
// spelling of a name an inode number of its own, have no hard links and no unnamed temporary
// files, and cannot rename without replacing: what the file layer must cope with.
class FuseDisk {
  public:
    // Mounts a fresh disk of `megabytes`; nothing where it cannot be, with `whyNot` saying why
    // (no /dev/fuse, not root, no loop device, the tools missing).
    static std::unique_ptr<FuseDisk> Mount(DiskFormat format, std::string& whyNot,
                                           int megabytes = 128, bool readOnly = false);
    ~FuseDisk();
    FuseDisk(const FuseDisk&) = delete;
    FuseDisk& operator=(const FuseDisk&) = delete;

    // The folder the disk is mounted on.
    const std::string& path() const { return mountPoint_; }
    std::string File(const std::string& name) const { return mountPoint_ + "/" + name; }
    // Unmounts and mounts the disk again, read-only or not; false when that failed.
    bool Remount(bool readOnly);

  private:
    FuseDisk(DiskFormat format, std::string image, std::string mountPoint)
        : format_(format), image_(std::move(image)), mountPoint_(std::move(mountPoint)) {}
    bool MountImage(bool readOnly, std::string& whyNot);
    void Unmount();

    DiskFormat format_;
    std::string image_;
    std::string mountPoint_;
    std::string loopDevice_;  // exFAT's FUSE driver wants a block device when run as root
    bool mounted_ = false;
    TempDir folder_;  // holds the image and the mount point
};

const char* NameOf(DiskFormat format);

// The fixture of the tests that run on such a disk, one per format: each test gets a fresh
// disk, and is skipped, saying why, where no disk can be mounted.
class OnFuseDisk : public ::testing::TestWithParam<DiskFormat> {
  protected:
    void SetUp() override {
        std::string whyNot;
        disk_ = FuseDisk::Mount(GetParam(), whyNot, DiskMegabytes());
        if (!disk_) {
            GTEST_SKIP() << NameOf(GetParam()) << " through FUSE: " << whyNot;
        }
    }
    // A test that fills its disk takes a small one.
    virtual int DiskMegabytes() const { return 128; }

    std::unique_ptr<FuseDisk> disk_;
};

}  // namespace tolvex::testing
