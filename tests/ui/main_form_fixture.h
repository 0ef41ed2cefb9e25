#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "main_form.h"
#include "modal_script.h"
#include "temp_dir.h"

class QAction;

namespace tolvex::ui::testing {

inline const std::string kExamples = TOLVEX_EXAMPLES;
// A well-formed data row, to build data files of any length.
inline const std::string kGoodRow =
    "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The files under `folder` that this process still has open. Folders are left out: the file
// dialogs list them from a background thread of their own, which may still hold one open for a
// moment after the dialog has closed, and that is not a file the repair command opened.
std::vector<std::string> OpenFilesUnder(const std::string& folder);

// The sample's heading lines followed by `rows` copies of a data row.
std::string DataFile(const std::string& sample, int rows, const std::string& row);

}  // namespace tolvex::ui::testing

namespace tolvex::ui {

// A shown window over a fresh folder holding a copy of the sample data file.
class MainFormTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the repair command through File > Open, answering its windows with `script`, until
    // the command has ended: its run too, which goes on after its dialogs.
    void RunCommand(testing::ModalScript& script, QAction* trigger = nullptr);
    // Serves the window's events until the command under way has ended.
    void WaitUntilIdle();

    // A whole run: the data file, the output (answering the overwrite question when it exists),
    // and an OK for whatever message ends it.
    testing::ModalScript Script(const std::string& data, const std::string& output,
                                bool messageFollows);

    // The window's settings for this test alone, none to start with, in place before the
    // window reads them.
    struct Settings {
        Settings();
        tolvex::testing::TempDir dir;
    } settings_;
    tolvex::testing::TempDir dir_;
    std::string sample_;
    std::string data_;
    TMainForm form_;
};

}  // namespace tolvex::ui
