// The window while a run lasts: it paints, shows the rising count and the progress, takes no
// input meant for the run (no click or key has an effect afterwards either) but Cancel and a
// close request, which asks first.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "about_box.h"
#include "call_gate.h"
#include "injected_faults.h"
#include "main_form_fixture.h"
#include "path_label.h"

namespace tolvex::ui {
namespace {

using testing::DataFile;
using testing::kGoodRow;
using testing::ModalScript;
using testing::Press;
using testing::Q;
using tolvex::testing::CallGate;
using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

// Enough rows for the data file to take several reads, so that a run can be held at its second.
constexpr int kRows = 50000;

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
    int count = 0;
};

// Calls `whileHeld` every few milliseconds once the run waits at the gate, until it returns
// true; then lets the run go on.
class HeldRun {
  public:
    HeldRun(CallGate& gate, std::function<bool()> whileHeld)
        : gate_(gate), whileHeld_(std::move(whileHeld)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    // How often `whileHeld` ran: never, when the window did not serve its events during the run.
    int polls() const { return polls_; }

  private:
    void Poll() {
        if (!gate_.Reached()) {
            return;
        }
        ++polls_;
        if (whileHeld_() || polls_ >= kMostPolls) {
            timer_.stop();
            gate_.Open();
        }
    }

    static constexpr int kMostPolls = 400;

    CallGate& gate_;
    std::function<bool()> whileHeld_;
    QTimer timer_;
    int polls_ = 0;
};

long LineCount(const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
}

QPoint CentreInWindow(const QWidget& widget, const QRect& area) {
    return widget.mapTo(widget.window(), area.center());
}

TEST_F(MainFormTest, WhileARunLastsTheWindowPaintsAndTakesNoInputMeantForIt) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    CallGate gate(platform::SystemCall::Write, 2);
    tolvex::testing::ScopedFaults installed(gate);
    PaintCounter clientPaints(*form_.centralWidget());
    TAboutBox aboutBox(&form_);
    form_.SetAboutBox(&aboutBox);

    bool poked = false;
    int paintsBefore = 0;
    bool controlsEnabled = true;
    bool dragTaken = true;
    QString countShown;
    HeldRun held(gate, [&] {
        if (!poked) {
            poked = true;
            controlsEnabled = form_.StartButton->isEnabled() || form_.MainMenu1->isEnabled() ||
                              form_.Open1->isEnabled() || form_.Exit1->isEnabled() ||
                              form_.About1->isEnabled();
            // Clicks reach the window as the window system delivers them, queued. (Where Start
            // stands, Cancel does now, and that click would cancel.)
            QWindow* window = form_.windowHandle();
            QTest::mouseClick(window, Qt::LeftButton, {},
                              CentreInWindow(*form_.MainMenu1, form_.MainMenu1->actionGeometry(
                                                                   form_.File1->menuAction())));
            // Keys too: the Open, About and Quit keys and Alt+F.
            QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_F1);
            QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
            QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
            // And a data file dropped on the window.
            QMimeData dropped;
            dropped.setUrls({QUrl::fromLocalFile(Q(data_))});
            QDragEnterEvent drag(form_.rect().center(), Qt::CopyAction, &dropped, Qt::LeftButton,
                                 Qt::NoModifier);
            drag.setAccepted(false);
            QApplication::sendEvent(&form_, &drag);
            dragTaken = drag.isAccepted();
            paintsBefore = clientPaints.count;
            form_.centralWidget()->update();
            return false;
        }
        countShown = form_.Label1->isVisible() ? form_.Label1->text() : QString();
        return clientPaints.count > paintsBefore && !countShown.isEmpty();
    });

    ModalScript script = Script(data, output, false);
    RunCommand(script);  // no window opens after the run: the clicks and keys went nowhere

    EXPECT_GT(held.polls(), 0) << "the window served no events during the run";
    EXPECT_FALSE(controlsEnabled);
    EXPECT_FALSE(dragTaken);
    EXPECT_GT(clientPaints.count, paintsBefore) << "no repaint during the run";
    EXPECT_GT(countShown.section(' ', 0, 0, QString::SectionSkipEmpty).toInt(), 0)
        << countShown.toStdString();
    EXPECT_FALSE(form_.File1->isVisible());
    EXPECT_EQ(form_.Label1->text(), " 50000 Points repaired");
    EXPECT_EQ(LineCount(ReadBytes(output)), LineCount(ReadBytes(data))) << "a whole copy";
    for (QWidget* control :
         {static_cast<QWidget*>(form_.StartButton), static_cast<QWidget*>(form_.MainMenu1)}) {
        EXPECT_TRUE(control->isEnabled() && control->isVisible())
            << control->objectName().toStdString();
    }
    for (QAction* action : {form_.Open1, form_.Exit1, form_.About1}) {
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    }
}

// What the window shows while rows are read: the bar with the share read, the share and time
// left in words below, Cancel in Start's place with the focus; and while the copy goes to the
// disk, a busy bar, "Writing to disk…" and nothing left to cancel.
TEST_F(MainFormTest, WhileARunLastsTheWindowShowsProgressAndThenWritingToDisk) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    struct Seen {
        bool barShown = false;
        int barValue = -1;
        int barMaximum = -1;
        QString status;
        bool cancelShown = false;
        bool cancelEnabled = false;
        bool startShown = true;
        QWidget* focus = nullptr;
    };
    const auto see = [this] {
        return Seen{form_.ProgressBar1->isVisible(), form_.ProgressBar1->value(),
                    form_.ProgressBar1->maximum(),   form_.StatusLabel->text(),
                    form_.CancelButton->isVisible(), form_.CancelButton->isEnabled(),
                    form_.StartButton->isVisible(),  form_.focusWidget()};
    };
    for (platform::SystemCall heldAt : {platform::SystemCall::Write, platform::SystemCall::Sync}) {
        const bool writing = heldAt == platform::SystemCall::Sync;
        SCOPED_TRACE(writing ? "the copy going to the disk" : "rows being read");
        std::filesystem::remove(output);
        CallGate gate(heldAt, writing ? 1 : 2);
        tolvex::testing::ScopedFaults installed(gate);
        Seen seen;
        // What was drawn is looked at once the window has taken what the run said.
        int polls = 0;
        HeldRun held(gate, [&] {
            seen = see();
            return ++polls >= 10;
        });
        ModalScript script = Script(data, output, false);
        RunCommand(script);
        EXPECT_TRUE(seen.barShown);
        EXPECT_TRUE(seen.cancelShown);
        EXPECT_FALSE(seen.startShown);
        if (writing) {
            EXPECT_EQ(seen.barMaximum, 0) << "a busy bar";
            EXPECT_EQ(seen.status, QString::fromUtf8("Writing to disk\u2026"));
            EXPECT_FALSE(seen.cancelEnabled);
        } else {
            EXPECT_EQ(seen.barMaximum, 1000);
            EXPECT_GT(seen.barValue, 0);
            EXPECT_LT(seen.barValue, 1000);
            EXPECT_TRUE(seen.status.contains("% read")) << seen.status.toStdString();
            EXPECT_TRUE(seen.cancelEnabled);
            EXPECT_EQ(seen.focus, form_.CancelButton);
        }
        EXPECT_FALSE(form_.ProgressBar1->isVisible());
        EXPECT_FALSE(form_.CancelButton->isVisible());
        EXPECT_EQ(form_.StatusLabel->text(), "Repaired: saved to " + Q(output));
        EXPECT_EQ(form_.focusWidget(), form_.StartButton);
    }
}

// Cancel, clicked or by Esc: the copy is discarded, the chosen name keeps what it had, and the
// line says so; no box comes.
TEST_F(MainFormTest, CancelOrEscDiscardsTheCopyAndKeepsWhatTheNameHad) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Cancel clicked", [this] { form_.CancelButton->click(); }},
        // The key presses the button as a click shows it, pressed for a moment.
        {"Esc",
         [this] {
             QTest::keyClick(form_.windowHandle(), Qt::Key_Escape);
             EXPECT_TRUE(QTest::qWaitFor([this] { return !form_.CancelButton->isDown(); }));
         }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        WriteBytes(output, "an earlier copy\r\n");
        CallGate gate(platform::SystemCall::Write, 2);
        tolvex::testing::ScopedFaults installed(gate);
        HeldRun held(gate, [&] {
            cancel();
            return true;
        });
        ModalScript script = Script(data, output, false);
        RunCommand(script);
        EXPECT_EQ(held.polls(), 1);
        EXPECT_TRUE(ReadBytes(output) == "an earlier copy\r\n") << "the earlier file changed";
        EXPECT_EQ(form_.StatusLabel->text(),
                  "Cancelled: nothing was written; long.repaired.csv kept as it was");
        EXPECT_TRUE(form_.StartButton->isVisible());
        EXPECT_FALSE(form_.CancelButton->isVisible());
        EXPECT_EQ(form_.focusWidget(), form_.StartButton);
    }
}

// A close request during a run asks whether to cancel it: No lets it go on; Yes cancels it,
// and the window closes once it has ended, which ends the program; the name keeps what it had.
TEST_F(MainFormTest, ClosingTheWindowDuringARunAsksWhetherToCancelIt) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    WriteBytes(output, "an earlier copy\r\n");
    CallGate gate(platform::SystemCall::Write, 2);
    tolvex::testing::ScopedFaults installed(gate);
    bool openAfterNo = false;
    bool openAfterYes = false;
    HeldRun held(gate, [&] {
        form_.close();
        openAfterNo = form_.isVisible();
        form_.close();
        openAfterYes = form_.isVisible();
        return true;
    });
    ModalScript script = Script(data, output, false);
    script.Then(Press(QMessageBox::No)).Then(Press(QMessageBox::Yes));
    QTimer::singleShot(0, &form_, [&] { RunCommand(script); });
    QTimer::singleShot(20000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(held.polls(), 1);
    EXPECT_TRUE(openAfterNo);
    EXPECT_TRUE(openAfterYes) << "closed before the run ended";
    EXPECT_FALSE(form_.isVisible());
    // The open and save dialogs, the question before replacing the earlier file, and the two
    // questions before closing.
    ASSERT_EQ(script.seen().size(), 5u);
    const testing::SeenWindow& question = script.seen()[3];
    EXPECT_EQ(question.icon, QMessageBox::Question);
    EXPECT_EQ(question.buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(
        question.text,
        "Cancel the repair and close the window?\nNothing will be written to " + Q(output) + ".");
    EXPECT_TRUE(ReadBytes(output) == "an earlier copy\r\n");
}

// The run ends while the question is open: the question says how it ended instead, and Yes
// then closes the window at once, whatever the question first said.
TEST_F(MainFormTest, AQuestionOpenWhenTheRunEndsSaysHowItEndedAndYesCloses) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    CallGate gate(platform::SystemCall::Write, 2);
    tolvex::testing::ScopedFaults installed(gate);
    HeldRun held(gate, [&] {
        form_.close();
        return true;
    });
    QString asked;
    QString updated;
    ModalScript script = Script(data, output, false);
    script.Then([&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        asked = box->text();
        gate.Open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->text().startsWith("The repair has ended."); },
                                    20000));
        updated = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    QTimer::singleShot(0, &form_, [&] { RunCommand(script); });
    QTimer::singleShot(20000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(asked, "Cancel the repair and close the window?\nNothing will be written to " +
                         Q(output) + ".");
    EXPECT_EQ(updated,
              "The repair has ended. Repaired: saved to " + Q(output) + ".\nClose the window?");
    EXPECT_TRUE(ReadBytes(output).starts_with("Repaired ")) << "the whole copy is in place";
}

}  // namespace
}  // namespace tolvex::ui
