// The keys people reach for: Alt and a menu's underlined letter, the platform's Open and Quit
// keys, F1 for About; each typed into the window as the window system delivers it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

#include "about_box.h"
#include "main_form_fixture.h"
#include "path_label.h"

namespace tolvex::ui {
namespace {

using testing::Answer;
using testing::Cancel;
using testing::ModalScript;

// A key with its modifiers, pressed and released in a window.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

void Type(QWindow* window, const std::vector<Key>& keys) {
    for (const Key& key : keys) {
        QTest::keyClick(window, key.key, key.modifiers);
    }
}

Answer PressOk() {
    return [](QWidget& window) { dynamic_cast<TAboutBox&>(window).OKButton->click(); };
}

// Each key opens the window its menu item opens, and nothing else.
TEST_F(MainFormTest, KeysOpenTheDialogsTheirMenuItemsOpen) {
    TAboutBox aboutBox(&form_);
    form_.SetAboutBox(&aboutBox);
    struct Case {
        const char* name;
        std::vector<Key> keys;
        QString opens;
        Answer answer;
    };
    const Case cases[] = {
        {"Ctrl+O", {{Qt::Key_O, Qt::ControlModifier}}, "OpenDialog1", Cancel()},
        {"Alt+F, O", {{Qt::Key_F, Qt::AltModifier}, {Qt::Key_O}}, "OpenDialog1", Cancel()},
        {"F1", {{Qt::Key_F1}}, "AboutBox", PressOk()},
        {"Alt+H, A", {{Qt::Key_H, Qt::AltModifier}, {Qt::Key_A}}, "AboutBox", PressOk()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        ModalScript script;
        script.Then(c.answer);
        script.Run([&] {
            Type(form_.windowHandle(), c.keys);
            // The menus' items are chosen from the menus' own event loops.
            QTest::qWait(50);
        });
        ASSERT_EQ(script.seen().size(), 1u);
        EXPECT_EQ(script.seen()[0].objectName, c.opens);
        EXPECT_EQ(script.unexpected(), QStringList{});
        EXPECT_FALSE(form_.File1->isVisible());
        EXPECT_FALSE(form_.Help1->isVisible());
    }
}

TEST_F(MainFormTest, AltAndAMenusLetterOpensTheMenu) {
    for (auto [letter, menu] : {std::pair{Qt::Key_F, form_.File1}, {Qt::Key_H, form_.Help1}}) {
        SCOPED_TRACE(menu->objectName().toStdString());
        form_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
        Type(form_.windowHandle(), {{letter, Qt::AltModifier}});
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
        menu->close();
    }
}

TEST_F(MainFormTest, TheQuitKeyEndsTheMessageLoop) {
    QTimer::singleShot(0, &form_, [this] {
        form_.activateWindow();
        Type(form_.windowHandle(), {{Qt::Key_Q, Qt::ControlModifier}});
    });
    // Should the key fail to end the loop, this ends it with another code.
    QTimer::singleShot(5000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

// Start is the default button with the focus, its focus frame drawn from the start: Enter and
// Space press it. After every dialog and box the keyboard is back on it, in the main window:
// the replace question included, so that Ctrl+O works at once.
TEST_F(MainFormTest, StartHasTheFocusAndTheKeyboardComesBackToItAfterEveryDialog) {
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    EXPECT_EQ(QApplication::focusWidget(), form_.StartButton);
    EXPECT_TRUE(form_.testAttribute(Qt::WA_KeyboardFocusChange)) << "no focus frame";
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        ModalScript script;
        script.Then(Cancel());
        script.Run([&] {
            Type(form_.windowHandle(), {{key}});
            QTest::qWait(50);
        });
        ASSERT_EQ(script.seen().size(), 1u);
        EXPECT_EQ(script.seen()[0].objectName, "OpenDialog1");
        EXPECT_EQ(QApplication::focusWidget(), form_.StartButton);
        EXPECT_EQ(QApplication::activeWindow(), &form_);
    }

    // A whole run over an earlier file: both dialogs and the question before replacing it.
    const std::string output = dir_.File("Day1.repaired.csv");
    tolvex::testing::WriteBytes(output, "an earlier copy");
    ModalScript run = Script(data_, output, false);
    RunCommand(run);
    ASSERT_EQ(run.seen().size(), 3u);
    EXPECT_EQ(QApplication::focusWidget(), form_.StartButton);
    EXPECT_EQ(QApplication::activeWindow(), &form_);
    ModalScript next;
    next.Then(Cancel());
    next.Run([&] {
        Type(form_.windowHandle(), {{Qt::Key_O, Qt::ControlModifier}});
        QTest::qWait(50);
    });
    ASSERT_EQ(next.seen().size(), 1u);
    EXPECT_EQ(next.seen()[0].objectName, "OpenDialog1");
}

// Tab goes from Start to what the run's end added, in the order they stand.
TEST_F(MainFormTest, TabGoesFromStartToOpenFolderAndTheResult) {
    ModalScript run = Script(data_, dir_.File("Day1.repaired.csv"), false);
    RunCommand(run);
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    ASSERT_EQ(QApplication::focusWidget(), form_.StartButton);
    QWidget* expected[] = {form_.OpenFolderButton, form_.StatusLabel, form_.DetailsLabel,
                           form_.StartButton};
    for (QWidget* next : expected) {
        Type(form_.windowHandle(), {{Qt::Key_Tab}});
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

}  // namespace
}  // namespace tolvex::ui
