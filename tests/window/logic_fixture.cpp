/*
 * Gives each window logic test a sample data file and a documents folder of its own, drives
 * commands to their end and checks what they leave. RunCommand queues the dialog answers before it
 * starts the command, then serves events until the logic is idle. TearDown compares the open
 * descriptors with the number SetUp took.
 */
#include "logic_fixture.h"

#include <algorithm>
#include <filesystem>

namespace tolvex::window {

using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

void WindowLogicTest::SetUp() {
    sample_ = ReadBytes(kExamples + "/Day1.csv");
    data_ = dir_.File("Day1.csv");
    WriteBytes(data_, sample_);
    documents_ = dir_.File("Documents");
    std::filesystem::create_directory(documents_);
    face_.documents = documents_;
    // Counted last, so that whatever the setup itself opens is part of the baseline.
    descriptors_ = tolvex::testing::OpenDescriptorCount();
}

void WindowLogicTest::TearDown() {
    EXPECT_FALSE(logic_.Busy());
    EXPECT_EQ(tolvex::testing::OpenDescriptorCount(), descriptors_) << "a file stayed open";
    // A derived fixture may have pointed data_ at another file since SetUp; that one is checked.
    EXPECT_FALSE(tolvex::testing::FileIsOpen(data_));
}

void WindowLogicTest::RunCommand(const testing::Answers& answers) {
    face_.fileAnswers.assign(answers.begin(), answers.end());
    logic_.RepairCommand();
    ServeUntilIdle();
    EXPECT_TRUE(face_.fileAnswers.empty()) << "a dialog did not open";
}

void WindowLogicTest::ServeUntilIdle() {
    EXPECT_TRUE(face_.ServeUntil([this] { return !logic_.Busy(); })) << "the command never ended";
}

void WindowLogicTest::ExpectIdleWindow() {
    EXPECT_TRUE(face_.visible[Control::StartButton]);
    EXPECT_TRUE(face_.enabled[Control::StartButton]);
    EXPECT_TRUE(face_.enabled[Control::Commands]);
    EXPECT_FALSE(face_.visible[Control::CancelButton]);
    EXPECT_FALSE(face_.visible[Control::ProgressBar]);
    EXPECT_EQ(face_.focused, Control::StartButton);
    // An entry without a value fails too, as an empty optional never equals a control.
    for (const std::optional<Control>& focus : face_.focusAfterModal) {
        EXPECT_EQ(focus, Control::StartButton);
    }
}

std::string WindowLogicTest::DataFile(int rows, const std::string& row) const {
    // Without "Time," in the sample, find gives npos and the whole sample is kept.
    std::string text = sample_.substr(0, sample_.find("Time,"));
    text += "Time, Ia, Va, Ta, Pa, Ib, Vb, Tb, Pb, Xa, Xb, Valid, Alarm\r\n";
    for (int i = 0; i < rows; ++i) {
        text += row;
    }
    return text;
}

std::int64_t WindowLogicTest::LinesBeforeDataRows() const {
    // With no rows only headings remain, so the first data row is line result + 1.
    const std::string heading = DataFile(0, "");
    return std::count(heading.begin(), heading.end(), '\n');
}

std::string WindowLogicTest::Held(const std::string& path) {
    return std::filesystem::exists(path) ? ReadBytes(path) : kAbsent;
}

}  // namespace tolvex::window
