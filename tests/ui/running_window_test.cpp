// The window while a run lasts: it paints, shows the rising count, takes no input meant for
// the run (no click or key has an effect afterwards either) and closes only once the run has
// ended.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <string>

#include "about_box.h"
#include "call_gate.h"
#include "injected_faults.h"
#include "main_form_fixture.h"

namespace tolvex::ui {
namespace {

using tolvex::testing::CallGate;
using testing::DataFile;
using testing::kGoodRow;
using testing::ModalScript;
using testing::Q;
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
            // Clicks reach the window as the window system delivers them, queued.
            QWindow* window = form_.windowHandle();
            QTest::mouseClick(window, Qt::LeftButton, {},
                              CentreInWindow(*form_.StartButton, form_.StartButton->rect()));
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

// There is no cancel: a close request waits for the run to end, then closes the window, which
// ends the program.
TEST_F(MainFormTest, AWindowClosedDuringARunClosesOnceTheRunHasEnded) {
    const std::string data = dir_.File("long.csv");
    const std::string output = dir_.File("long.repaired.csv");
    WriteBytes(data, DataFile(sample_, kRows, kGoodRow));
    CallGate gate(platform::SystemCall::Write, 2);
    tolvex::testing::ScopedFaults installed(gate);
    bool openAfterClose = false;
    HeldRun held(gate, [&] {
        form_.close();
        openAfterClose = form_.isVisible();
        return true;
    });
    ModalScript script = Script(data, output, false);
    QTimer::singleShot(0, &form_, [&] { RunCommand(script); });
    QTimer::singleShot(20000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(held.polls(), 1);
    EXPECT_TRUE(openAfterClose);
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(form_.Label1->text(), " 50000 Points repaired");
    EXPECT_EQ(LineCount(ReadBytes(output)), LineCount(ReadBytes(data))) << "a whole copy";
}

}  // namespace
}  // namespace tolvex::ui
