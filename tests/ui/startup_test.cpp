#include "startup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <string>

#include "about_box.h"
#include "main_form.h"
#include "main_form_fixture.h"
#include "modal_script.h"

namespace tolvex::ui {
namespace {

using testing::ModalScript;
using tolvex::testing::ReadBytes;
using tolvex::testing::TempDir;
using tolvex::testing::WriteBytes;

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
    script.Run([&] { code = RunTolvexRecover({"TolvexRecover"}); });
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

// A data file named after the program's name (a file manager's "Open with", or a terminal)
// runs the command once the window is shown: the save dialog first, proposing the copy's name
// in the data file's folder, then the run. A relative name is taken from the current folder.
TEST(Startup, RepairsTheDataFileNamedOnTheCommandLine) {
    TempDir dir;
    const std::string data = dir.File("Day1.csv");
    WriteBytes(data, ReadBytes(testing::kExamples + "/Day1.csv"));
    const std::string expected = ReadBytes(testing::kExamples + "/Day1.repaired.csv");
    const std::filesystem::path startedIn = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const std::string& argument : {data, std::string("Day1.csv")}) {
        SCOPED_TRACE(argument);
        const std::string copy = dir.File("Day1.repaired.csv");
        std::filesystem::remove(copy);
        ModalScript script;
        script.Then([](QWidget& window) { dynamic_cast<TAboutBox&>(window).OKButton->click(); })
            .Then(testing::AcceptProposal());
        // Exits once the run has put the copy in place and the window takes commands again.
        QTimer waitForRun;
        waitForRun.setInterval(5);
        QObject::connect(&waitForRun, &QTimer::timeout, [&] {
            TMainForm* form = VisibleMainForm();
            if (form != nullptr && std::filesystem::exists(copy) && form->Open1->isEnabled() &&
                QApplication::activeModalWidget() == nullptr) {
                waitForRun.stop();
                form->Exit1->trigger();
            }
        });
        waitForRun.start();
        QTimer::singleShot(10000, &waitForRun, [] { QApplication::exit(7); });
        int code = -1;
        script.Run([&] { code = RunTolvexRecover({"TolvexRecover", testing::Q(argument)}); });
        EXPECT_EQ(code, 0);
        ASSERT_EQ(script.seen().size(), 2u);
        EXPECT_EQ(script.seen()[1].objectName, "SaveDialog1");
        EXPECT_EQ(script.seen()[1].directory, testing::Q(dir.path()));
        EXPECT_EQ(script.seen()[1].text, "Day1.repaired.csv");
        EXPECT_EQ(ReadBytes(copy), expected);
    }
    std::filesystem::current_path(startedIn);
}

// The menu entry passes the file it is opened with, and offers itself for comma-separated
// files.
TEST(Startup, TheMenuEntryPassesAFileAndOffersItselfForCsv) {
    const std::string entry = ReadBytes(TOLVEX_ASSETS "/tolvex-recover.desktop");
    EXPECT_NE(entry.find("\nExec=TolvexRecover %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=text/csv;\n"), std::string::npos) << entry;
}

}  // namespace
}  // namespace tolvex::ui
