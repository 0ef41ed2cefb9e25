#include "startup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "about_box.h"
#include "main_form.h"
#include "modal_script.h"

namespace tolvex::ui {
namespace {

using testing::ModalScript;

TMainForm* VisibleMainForm() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TMainForm*>(window); form != nullptr && form->isVisible()) {
            return form;
        }
    }
    return nullptr;
}

// The About box comes first, modally, while the main window is still hidden; once it is closed
// the main window appears and runs until File > Exit.
TEST(Startup, ShowsTheAboutBoxBeforeTheMainWindowThenRunsUntilExit) {
    bool mainWindowExisted = false;
    bool mainWindowShown = true;
    QString build;
    int offCentre = -1;
    ModalScript script;
    script.Then([&](QWidget& window) {
        auto& box = dynamic_cast<TAboutBox&>(window);
        mainWindowExisted = qobject_cast<TMainForm*>(box.parentWidget()) != nullptr;
        mainWindowShown = VisibleMainForm() != nullptr;
        build = box.Version->text();
        offCentre =
            (box.frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center())
                .manhattanLength();
        box.OKButton->click();
    });

    bool exited = false;
    QTimer waitForWindow;
    waitForWindow.setInterval(5);
    QObject::connect(&waitForWindow, &QTimer::timeout, [&] {
        if (TMainForm* form = VisibleMainForm(); form != nullptr && !exited) {
            exited = true;
            form->Exit1->trigger();
        }
    });
    waitForWindow.start();
    // Should Exit fail to end the loop, this ends it with another code (and never outlives
    // the test: the timer goes with `waitForWindow`).
    QTimer::singleShot(10000, &waitForWindow, [] { QApplication::exit(7); });

    int code = -1;
    script.Run([&] { code = RunTolvexRecover(); });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].objectName, "AboutBox");
    EXPECT_TRUE(script.seen()[0].modal);
    EXPECT_TRUE(mainWindowExisted);
    EXPECT_FALSE(mainWindowShown);
    EXPECT_EQ(build, "Build 1.0.0.4");
    // With no main window shown yet to centre on, the box is centred on the screen.
    EXPECT_GE(offCentre, 0);
    EXPECT_LE(offCentre, 2);
    EXPECT_TRUE(exited);
}

}  // namespace
}  // namespace tolvex::ui
