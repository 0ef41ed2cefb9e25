/*
 * Sets up a window over its own copy of the sample file and runs the repair command in it. A test
 * builds a script of answers and RunCommand plays it until the command is idle; a step left over
 * or a window without a step fails the test. After the test body, so does a file still open in the
 * folder.
 */
#include "main_form_fixture.h"

#include <QAction>
#include <QStringList>
#include <QTest>
#include <filesystem>

#include "settings_folder.h"

namespace tolvex::ui::testing {

std::vector<std::string> OpenFilesUnder(const std::string& folder) {
    std::vector<std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may close while the list is read; the error code lets it be skipped instead
        // of throwing.
        auto target = std::filesystem::read_symlink(entry.path(), error);
        if (error || target.string().rfind(folder, 0) != 0) {
            continue;
        }
        if (!std::filesystem::is_directory(target, error)) {
            open.push_back(target.string());
        }
    }
    return open;
}

std::string DataFile(const std::string& sample, int rows, const std::string& row) {
    // Cut before the column titles, which the next line writes anew: with 0 rows the text ends at
    // the titles.
    std::string text = sample.substr(0, sample.find("Time,"));
    text += "Time, Ia, Va, Ta, Pa, Ib, Vb, Tb, Pb, Xa, Xb, Valid, Alarm\r\n";
    for (int i = 0; i < rows; ++i) {
        text += row;
    }
    return text;
}

}  // namespace tolvex::ui::testing

namespace tolvex::ui {

using testing::ChooseFile;
using testing::ModalScript;
using testing::Press;
using testing::Q;
using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

// The folder exists by now, as members are built before this body; settings_ likewise comes before
// form_.
MainFormTest::Settings::Settings() {
    testing::UseSettingsFolder(Q(dir.path()));
}

void MainFormTest::SetUp() {
    sample_ = ReadBytes(testing::kExamples + "/Day1.csv");
    data_ = dir_.File("Day1.csv");
    WriteBytes(data_, sample_);
    form_.show();
}

void MainFormTest::TearDown() {
    EXPECT_EQ(testing::OpenFilesUnder(dir_.path()), std::vector<std::string>{});
}

void MainFormTest::RunCommand(ModalScript& script, QAction* trigger) {
    script.Run([&] {
        (trigger != nullptr ? trigger : form_.Open1)->trigger();
        WaitUntilIdle();
    });
    EXPECT_EQ(script.unused(), 0);
    EXPECT_EQ(script.unexpected(), QStringList{});
}

void MainFormTest::WaitUntilIdle() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form_.Busy(); }, 60000))
        << "the command never ended";
}

ModalScript MainFormTest::Script(const std::string& data, const std::string& output,
                                 bool messageFollows) {
    ModalScript script;
    script.Then(ChooseFile(Q(data))).Then(ChooseFile(Q(output)));
    // exists() follows a link and is false for a dangling one, hence the second test. Both look at
    // the disk now, so the output must be in place before this call.
    if (std::filesystem::exists(output) || std::filesystem::is_symlink(output)) {
        script.Then(Press(QMessageBox::Yes));
    }
    if (messageFollows) {
        script.Then(Press(QMessageBox::Ok));
    }
    return script;
}

}  // namespace tolvex::ui
