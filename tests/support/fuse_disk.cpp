/*
 * Makes a disk image in a temporary folder, formats it and mounts it through a FUSE driver, all by
 * shell commands. Mount checks the device, the user and the tools before it creates anything, then
 * leaves the mounting to MountImage, which Remount runs again on the same image, so files on the
 * disk outlast a remount. The mounted flag tells Unmount whether there is work to do, and a loop
 * device, once taken for exFAT, is held until the destructor.
 */
#include "fuse_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace tolvex::testing {
namespace {

// Runs a shell command quietly; true when it succeeded.
bool Quietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Keeps the shell from splitting or expanding the text, which must hold no single quote itself.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

bool Have(const char* tool) {
    return Quietly(std::string("command -v ") + tool);
}

// The first line a command prints, without its line end.
std::string FirstLineOf(const std::string& command) {
    std::string line;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            line = buffer;
        }
        ::pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// A mount appears in /proc/self/mounts when FUSE has it; the driver starts in the background.
bool IsMounted(const std::string& mountPoint) {
    // Looks up to 100 times, 20 ms apart, so for at least two seconds before giving up. The spaces
    // around the path make it match a whole field: a mount on /tmp/x/disk2 does not pass for
    // /tmp/x/disk.
    for (int wait = 0; wait < 100; ++wait) {
        if (Quietly("grep -q " + Quoted(" " + mountPoint + " ") + " /proc/self/mounts")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

const char* NameOf(DiskFormat format) {
    return format == DiskFormat::Fat ? "FAT" : "exFAT";
}

std::unique_ptr<FuseDisk> FuseDisk::Mount(DiskFormat format, std::string& whyNot, int megabytes,
                                          bool readOnly) {
    struct stat info {};
    if (::stat("/dev/fuse", &info) != 0) {
        whyNot = "there is no /dev/fuse";
        return nullptr;
    }
    if (::geteuid() != 0) {
        whyNot = "mounting a disk image takes root";
        return nullptr;
    }
    const bool fat = format == DiskFormat::Fat;
    const std::vector<std::string> tools =
        fat ? std::vector<std::string>{"mkfs.fat", "fusefat"}
            : std::vector<std::string>{"mkfs.exfat", "mount.exfat-fuse", "losetup"};
    for (const std::string& tool : tools) {
        if (!Have(tool.c_str())) {
            whyNot = tool + " is not installed (scripts/packages.sh lists it)";
            return nullptr;
        }
    }
    // The paths are filled in afterwards because they lie in the disk's own folder, which exists
    // only once the object does. From here on an early return destroys the object, and with it the
    // folder and any loop device taken.
    std::unique_ptr<FuseDisk> disk(new FuseDisk(format, "", ""));
    disk->image_ = disk->folder_.File("disk.img");
    disk->mountPoint_ = disk->folder_.File("disk");
    std::filesystem::create_directory(disk->mountPoint_);
    const std::string size = std::to_string(megabytes) + "M";
    if (!Quietly("truncate -s " + size + " " + Quoted(disk->image_)) ||
        !Quietly((fat ? "mkfs.fat " : "mkfs.exfat ") + Quoted(disk->image_))) {
        whyNot = "the disk image could not be made";
        return nullptr;
    }
    if (!disk->MountImage(readOnly, whyNot)) {
        return nullptr;
    }
    return disk;
}

bool FuseDisk::MountImage(bool readOnly, std::string& whyNot) {
    if (format_ == DiskFormat::Fat) {
        // fusefat mounts read-only unless told otherwise.
        if (!Quietly("fusefat -o " + std::string(readOnly ? "ro" : "rw+") + " " + Quoted(image_) +
                     " " + Quoted(mountPoint_))) {
            whyNot = "fusefat did not mount the image";
            return false;
        }
    } else {
        // A remount finds the device still attached to the image and uses it again instead of
        // taking a second one.
        if (loopDevice_.empty()) {
            loopDevice_ = FirstLineOf("losetup -f --show " + Quoted(image_) + " 2>/dev/null");
            if (loopDevice_.empty()) {
                whyNot = "no loop device could be had for the image";
                return false;
            }
        }
        if (!Quietly("mount.exfat-fuse " + std::string(readOnly ? "-o ro " : "") +
                     Quoted(loopDevice_) + " " + Quoted(mountPoint_))) {
            whyNot = "mount.exfat-fuse did not mount the image";
            return false;
        }
    }
    mounted_ = IsMounted(mountPoint_);
    if (!mounted_) {
        whyNot = "the mount did not appear";
    }
    return mounted_;
}

void FuseDisk::Unmount() {
    if (!mounted_) {
        return;
    }
    // A driver still busy with a killed program's files may refuse at first.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Quietly("umount " + Quoted(mountPoint_))) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    mounted_ = false;
}

bool FuseDisk::Remount(bool readOnly) {
    Unmount();
    std::string ignored;
    return MountImage(readOnly, ignored);
}

FuseDisk::~FuseDisk() {
    // The order matters: the driver has to let go of the loop device before it is detached, and
    // the folder member is destroyed only after this body, as its recursive removal would
    // otherwise walk into the mounted disk.
    Unmount();
    if (!loopDevice_.empty()) {
        Quietly("losetup -d " + Quoted(loopDevice_));
    }
}

}  // namespace tolvex::testing
