#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scripted_face.h"
#include "temp_dir.h"
#include "window_logic.h"

namespace tolvex::window {

using tolvex::testing::NamesIn;

namespace testing {

// What the file dialogs answer, in order; nothing cancels one.
using Answers = std::vector<std::optional<std::string>>;

}  // namespace testing

// A window logic over a scripted face, with a fresh folder holding a copy of the sample data
// file and a documents folder.
class WindowLogicTest : public ::testing::Test {
  protected:
    static inline const std::string kExamples = TOLVEX_EXAMPLES;
    static inline const std::string kGoodRow =
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    // A row whose second value is too large for its field.
    static inline const std::string kOverflowRow = "0000001.000, 1" + std::string(400, '0') +
                                                   ", 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, "
                                                   "10.0, T, F\r\n";
    static inline const std::string kEarlier = "an earlier copy\r\n";
    static inline const std::string kAbsent = "(no file)";

    void SetUp() override;
    void TearDown() override;

    // Runs File > Open with these answers, and serves the window's events until the command
    // has ended.
    void RunCommand(const testing::Answers& answers);
    // Serves the window's events until the command has ended.
    void ServeUntilIdle();
    // The window between commands: Start shown, enabled and focused, and after every dialog and
    // box the focus back on it; no run's controls.
    void ExpectIdleWindow();

    // The sample's heading lines followed by `rows` copies of `row`.
    std::string DataFile(int rows, const std::string& row) const;
    // How many lines the sample has before its data rows.
    std::int64_t LinesBeforeDataRows() const;
    // A file's bytes, or kAbsent.
    static std::string Held(const std::string& path);

    tolvex::testing::TempDir dir_;
    std::string sample_;
    std::string data_;
    std::string documents_;
    int descriptors_ = 0;
    testing::ScriptedFace face_;
    testing::MemorySettings settings_;
    WindowLogic logic_{face_, settings_, "TolvexRecover"};
};

}  // namespace tolvex::window
