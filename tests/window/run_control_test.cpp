// The window while a run lasts: the rising count and progress, the state while the copy goes to
// the disk, Cancel, and a close request, each acted on while the run is held at a chosen system
// call through the file layer's fault seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "call_gate.h"
#include "engine/errors.h"
#include "injected_faults.h"
#include "logic_fixture.h"

namespace tolvex::window {
namespace {

using testing::Answers;
using tolvex::testing::CallGate;
using tolvex::testing::ReadBytes;
using tolvex::testing::ScopedFaults;
using tolvex::testing::WriteBytes;

// Enough rows for the copy to take several writes, so that a run can be held at its second.
constexpr int kRows = 50'000;

class RunControlTest : public WindowLogicTest {
  protected:
    void SetUp() override {
        WindowLogicTest::SetUp();
        data_ = dir_.File("long.csv");
        output_ = dir_.File("long.repaired.csv");
        WriteBytes(data_, DataFile(kRows, kGoodRow));
        WriteBytes(output_, kEarlier);
    }

    // Starts the command and serves the window's events until the run waits at the gate.
    void StartHeldAt(CallGate& gate) {
        face_.fileAnswers = {data_, output_};
        logic_.RepairCommand();
        ASSERT_TRUE(face_.ServeUntil([&] { return gate.Reached(); }));
        // What the run told before it was held reaches the window.
        face_.ServeUntil([] { return false; }, std::chrono::milliseconds(50));
        ASSERT_TRUE(logic_.Busy());
    }

    // The whole copy, made by a run nobody stops.
    std::string WholeCopy() {
        tolvex::testing::TempDir elsewhere;
        RunCommand(Answers{data_, elsewhere.File("whole.csv")});
        return ReadBytes(elsewhere.File("whole.csv"));
    }

    std::string output_;
};

TEST_F(RunControlTest, WhileRowsAreReadTheCountProgressAndCancelShow) {
    CallGate gate(platform::SystemCall::Write, 2);
    {
        ScopedFaults installed(gate);
        StartHeldAt(gate);
        EXPECT_FALSE(face_.visible[Control::StartButton]);
        EXPECT_TRUE(face_.visible[Control::CancelButton]);
        EXPECT_TRUE(face_.enabled[Control::CancelButton]);
        EXPECT_EQ(face_.focused, Control::CancelButton);
        EXPECT_FALSE(face_.enabled[Control::Commands]);
        EXPECT_TRUE(face_.visible[Control::Count]);
        EXPECT_TRUE(face_.visible[Control::ProgressBar]);
        ASSERT_TRUE(face_.progress.has_value());
        EXPECT_GT(*face_.progress, 0);
        EXPECT_LT(*face_.progress, 1000);
        EXPECT_TRUE(face_.status.Text().ends_with("% read") ||
                    face_.status.Text().find("% read, about ") != std::string::npos)
            << face_.status.Text();
        // Another command cannot start meanwhile, however it is asked for.
        logic_.RepairCommand();
        logic_.RepairDataFile(data_);
        EXPECT_EQ(face_.dialogs.size(), 2u);
        gate.Open();
        ServeUntilIdle();
    }
    // The count rose from 1 to the last row, drawn far less often than once a row.
    ASSERT_FALSE(face_.countsShown.empty());
    EXPECT_EQ(face_.countsShown.front(), "     1 Points repaired");
    EXPECT_EQ(face_.countsShown.back(), " 50000 Points repaired");
    EXPECT_LT(face_.countsShown.size(), 5000u);
    EXPECT_TRUE(std::is_sorted(
        face_.countsShown.begin(), face_.countsShown.end(),
        [](const std::string& a, const std::string& b) { return std::stoll(a) < std::stoll(b); }));
    EXPECT_EQ(face_.status, (PathLine{"Repaired: saved to ", output_, ""}));
    ExpectIdleWindow();
}

// While the copy goes to the disk the bar is busy, the line says so, and Cancel is off: the
// copy is whole, and a close request waits for it without a question.
TEST_F(RunControlTest, WhileTheCopyGoesToTheDiskNothingIsLeftToCancel) {
    CallGate gate(platform::SystemCall::Sync, 1);
    {
        ScopedFaults installed(gate);
        StartHeldAt(gate);
        EXPECT_EQ(face_.status.Text(), "Writing to disk\u2026");
        EXPECT_EQ(face_.progress, std::nullopt);
        EXPECT_FALSE(face_.enabled[Control::CancelButton]);
        EXPECT_EQ(face_.count, " 50000 Points repaired");
        EXPECT_FALSE(logic_.CloseRequested());
        EXPECT_EQ(face_.questions.size(), 0u);
        gate.Open();
        ServeUntilIdle();
    }
    EXPECT_EQ(face_.closes, 1);
    EXPECT_EQ(face_.status, (PathLine{"Repaired: saved to ", output_, ""}));
    EXPECT_EQ(ReadBytes(output_), WholeCopy());
}

// Cancel: the copy is discarded and the chosen name keeps what it had, with no file left
// behind; the line says so and no box comes.
TEST_F(RunControlTest, CancelDiscardsTheCopyAndTheNameKeepsWhatItHad) {
    for (bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "no earlier file");
        if (!earlier) {
            std::filesystem::remove(output_);
        }
        CallGate gate(platform::SystemCall::Write, 2);
        {
            ScopedFaults installed(gate);
            StartHeldAt(gate);
            const std::string countWhenCancelled = face_.count;
            logic_.CancelRun();
            gate.Open();
            ServeUntilIdle();
            EXPECT_FALSE(face_.count.empty());
            EXPECT_LE(std::stoll(countWhenCancelled), std::stoll(face_.count));
        }
        EXPECT_EQ(face_.status.Text(),
                  earlier ? "Cancelled: nothing was written; long.repaired.csv kept as it was"
                          : "Cancelled: nothing was written");
        EXPECT_EQ(face_.details, "");
        EXPECT_EQ(face_.boxes.size(), 0u);
        EXPECT_EQ(Held(output_), earlier ? kEarlier : kAbsent);
        EXPECT_EQ(NamesIn(dir_.path()),
                  earlier ? std::set<std::string>(
                                {"Day1.csv", "Documents", "long.csv", "long.repaired.csv"})
                          : std::set<std::string>({"Day1.csv", "Documents", "long.csv"}));
        EXPECT_FALSE(face_.visible[Control::OpenFolder]);
        ExpectIdleWindow();
    }
}

// A close request during a run asks first, and the question follows the run while it is open:
// once the copy is whole it says the run can no longer be cancelled, once the run has ended it
// says how. Yes always closes the window: at once when the run has ended, else once it has
// (cancelled, or whole when it was too late to cancel). No lets the run go on, and shows the
// box of an ending that came meanwhile.
TEST_F(RunControlTest, ClosingDuringARunAsksAQuestionThatFollowsTheRun) {
    enum class Meanwhile { Nothing, Ends, Fails, Commits };
    struct Case {
        const char* name;
        bool answer;
        Meanwhile meanwhile;
        bool closesNow;
        int closesAfter;
        std::string held;  // what the chosen name holds afterwards: "whole", kEarlier, "rows"
        std::size_t boxes;
    };
    const Case cases[] = {
        {"yes", true, Meanwhile::Nothing, false, 1, kEarlier, 0},
        {"no", false, Meanwhile::Nothing, false, 0, "whole", 0},
        {"yes, the run ended meanwhile", true, Meanwhile::Ends, true, 0, "whole", 0},
        {"no, the run ended meanwhile", false, Meanwhile::Ends, false, 0, "whole", 0},
        {"yes, the disk filled meanwhile", true, Meanwhile::Fails, true, 0, "rows", 0},
        {"no, the disk filled meanwhile", false, Meanwhile::Fails, false, 0, "rows", 1},
        {"yes, the copy went to the disk meanwhile", true, Meanwhile::Commits, false, 1, "whole",
         0},
    };
    const std::string whole = WholeCopy();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(output_, kEarlier);
        face_.closes = 0;
        face_.questions.clear();
        face_.questionUpdates.clear();
        face_.boxes.clear();
        // Held at the copy's second write, which then fails for a full disk; and, for the copy
        // going to the disk while the question is open, at its sync too.
        CallGate write(platform::SystemCall::Write, 2,
                       c.meanwhile == Meanwhile::Fails
                           ? std::optional(platform::InjectedFault{tolvex::testing::kDiskFull})
                           : std::nullopt);
        CallGate sync(platform::SystemCall::Sync, 1);
        if (c.meanwhile != Meanwhile::Commits) {
            sync.Open();
        }
        tolvex::testing::BothGates gates(write, sync);
        ScopedFaults installed(gates);
        StartHeldAt(write);
        face_.questionAnswers = {c.answer};
        face_.whileAsked = [&] {
            if (c.meanwhile == Meanwhile::Commits) {
                write.Open();
                face_.ServeUntil([&] { return sync.Reached() && !face_.questionUpdates.empty(); });
            } else if (c.meanwhile != Meanwhile::Nothing) {
                write.Open();
                ServeUntilIdle();
            }
        };
        EXPECT_EQ(logic_.CloseRequested(), c.closesNow);
        face_.whileAsked = nullptr;
        ASSERT_EQ(face_.questions.size(), 1u);
        EXPECT_EQ(face_.questions[0].caption, "TolvexRecover");
        EXPECT_EQ(
            face_.questions[0].text,
            "Cancel the repair and close the window?\nNothing will be written to " + output_ + ".");
        write.Open();
        sync.Open();
        ServeUntilIdle();
        EXPECT_EQ(face_.closes, c.closesAfter);
        EXPECT_EQ(face_.boxes.size(), c.boxes);
        const std::string held = ReadBytes(output_);
        if (c.held == "whole") {
            EXPECT_EQ(held, whole);
        } else if (c.held == "rows") {
            EXPECT_TRUE(held.starts_with("Repaired ") && held.size() < whole.size());
        } else {
            EXPECT_EQ(held, c.held);
        }
        // What the question came to say, as the run went on.
        std::vector<std::string> updates;
        switch (c.meanwhile) {
            case Meanwhile::Nothing:
                break;
            case Meanwhile::Ends:
                updates = {CloseWhileCommittingQuestion(), CloseAfterRunQuestion(face_.status)};
                EXPECT_EQ(updates[1], "The repair has ended. Repaired: saved to " + output_ +
                                          ".\nClose the window?");
                break;
            case Meanwhile::Fails:
                updates = {CloseAfterRunQuestion(face_.status)};
                EXPECT_TRUE(face_.status.Text().starts_with("Disk full at line "))
                    << face_.status.Text();
                break;
            case Meanwhile::Commits:
                updates = {CloseWhileCommittingQuestion()};
                break;
        }
        EXPECT_EQ(face_.questionUpdates, updates);
    }
}

// Cancel pressed once the copy is whole (while it goes to the disk) cannot stop it: the copy
// is put in place, and the window says that it was whole before it could be cancelled.
TEST_F(RunControlTest, ACancelTooLateIsSaidAndTheCopyIsWhole) {
    CallGate gate(platform::SystemCall::Sync, 1);
    {
        ScopedFaults installed(gate);
        StartHeldAt(gate);
        logic_.CancelRun();
        gate.Open();
        ServeUntilIdle();
    }
    EXPECT_EQ(face_.status, (PathLine{"Repaired: saved to ", output_, ""}));
    EXPECT_EQ(face_.details, "The copy was whole before the repair could be cancelled.");
    EXPECT_EQ(face_.closes, 0);
    EXPECT_EQ(ReadBytes(output_), WholeCopy());
}

// The logic can go while a run lasts (the program ends): the run is stopped, its copy
// discarded, and nothing reaches the face after.
TEST_F(RunControlTest, ALogicThatGoesDuringARunStopsItAndKeepsNothing) {
    CallGate gate(platform::SystemCall::Write, 2);
    ScopedFaults installed(gate);
    testing::ScriptedFace face;
    testing::MemorySettings settings;
    {
        WindowLogic logic(face, settings, "TolvexRecover");
        face.fileAnswers = {data_, output_};
        logic.RepairCommand();
        ASSERT_TRUE(face.ServeUntil([&] { return gate.Reached(); }));
        gate.Open();
    }
    // Whatever the run posted before the logic went does nothing now.
    face.ServeUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(ReadBytes(output_), kEarlier);
    EXPECT_EQ(NamesIn(dir_.path()),
              std::set<std::string>({"Day1.csv", "Documents", "long.csv", "long.repaired.csv"}));
}

}  // namespace
}  // namespace tolvex::window
