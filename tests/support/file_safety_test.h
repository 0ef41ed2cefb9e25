#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace tolvex::testing {

// A test of what a repair leaves behind, in a folder of its own: every file it opened is
// closed again by the end of the test, and its data files carry an old modification time, so
// that any write to them would show.
class FileSafetyTest : public ::testing::Test {
  protected:
    void SetUp() override { descriptors_ = OpenDescriptorCount(); }
    void TearDown() override {
        EXPECT_EQ(OpenDescriptorCount(), descriptors_) << "a file stayed open";
    }

    // Writes the data file `name` in the test's folder; returns its path.
    std::string DataFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        WriteBytes(path, bytes);
        const timespec old[2] = {{1'000'000'000, 123'456'789}, {1'000'000'000, 123'456'789}};
        ::utimensat(AT_FDCWD, path.c_str(), old, 0);
        return path;
    }

    TempDir dir_;
    int descriptors_ = 0;
};

}  // namespace tolvex::testing
