/*
 * Checks what the modal boxes show, how large they are, where they sit and how they answer the
 * mouse and keyboard. A modal call does not return until its box closes, so whatever reads or
 * closes the box has to be set up first and run from the event loop inside that call. The tests of
 * the box functions hand this to a ModalScript, which records the window before answering it. The
 * tests that build a TMessageBox themselves use a single-shot timer that copies measurements into
 * locals and then closes the box, and they check the locals after exec returns.
 */
#include "message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "modal_script.h"

namespace tolvex::ui {
namespace {

using testing::ModalScript;
using testing::Press;

// The whole primary screen, including any part taken by a taskbar, is the reference for both the
// centring and the wrapping checks.
QRect Screen() {
    return QGuiApplication::primaryScreen()->geometry();
}

TEST(MessageBoxes, HaveTheirCaptionIconAndOneOkButton) {
    struct Case {
        const char* name;
        std::function<void()> show;
        QString caption;
        QMessageBox::Icon icon;
        QString text;
    };
    const Case cases[] = {
        {"warning",
         [] { ShowMessageBox(nullptr, window::BoxKind::Warning, "Warning", "Cannot create /x/y"); },
         "Warning", QMessageBox::Warning, "Cannot create /x/y"},
        {"information",
         [] {
             ShowMessageBox(nullptr, window::BoxKind::Information, "Information", "Cannot open /x");
         },
         "Information", QMessageBox::Information, "Cannot open /x"},
        {"error report",
         [] {
             ShowMessageBox(nullptr, window::BoxKind::Error, ApplicationTitle(),
                            "I/O error 28.\nAt line 3 of x.csv: no space left on device.");
         },
         ApplicationTitle(), QMessageBox::Critical,
         "I/O error 28.\nAt line 3 of x.csv: no space left on device."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script for each case, because seen windows accumulate in it and the checks below
        // read only the first.
        ModalScript script;
        script.Then(Press(QMessageBox::Ok));
        script.Run(c.show);
        // Fatal, unlike the checks after it: with no recorded window, index 0 would be out of
        // range.
        ASSERT_EQ(script.seen().size(), 1u);
        const auto& seen = script.seen()[0];
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.text, c.text);
        // Captions are compared exactly, mnemonic marks included, so an "&OK" would not match.
        EXPECT_EQ(seen.buttons, QStringList{"OK"});
        // Centred on the screen, within a pixel of rounding.
        EXPECT_LE((seen.geometry.center() - Screen().center()).manhattanLength(), 2);
    }
}

// A caption is read whole: the box is never narrower than its title bar needs, however short
// its text.
TEST(MessageBoxes, TheCaptionIsNeverCut) {
    const QString caption = "TolvexRecover, the application's title, which is rather long";
    TMessageBox box(nullptr, QMessageBox::Critical, caption, "I/O error 28.");
    int width = 0;
    // Started before exec, which blocks; the width is read while the box is on screen and laid
    // out.
    QTimer::singleShot(20, &box, [&] {
        width = box.width();
        box.button(QMessageBox::Ok)->click();
    });
    box.exec();
    EXPECT_GT(width, QFontMetrics(QApplication::font()).horizontalAdvance(caption));
}

// A question has Yes and No; No is the default, Enter's and Esc's answer.
TEST(MessageBoxes, AQuestionAnswersNoByDefault) {
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> act;
        bool yes;
    } cases[] = {
        {"Yes", [](QMessageBox& box) { box.button(QMessageBox::Yes)->click(); }, true},
        {"No", [](QMessageBox& box) { box.button(QMessageBox::No)->click(); }, false},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Then([&](QWidget& window) { c.act(dynamic_cast<QMessageBox&>(window)); });
        // Starts as the opposite of the expected answer, so the check passes only if AskYesNo's
        // result replaces it: for Enter it starts true and must end false.
        bool answer = !c.yes;
        script.Run([&] { answer = AskYesNo(nullptr, "TolvexRecover", "Cancel the repair?"); });
        ASSERT_EQ(script.seen().size(), 1u);
        EXPECT_EQ(script.seen()[0].icon, QMessageBox::Question);
        EXPECT_EQ(script.seen()[0].buttons, (QStringList{"&Yes", "&No"}));
        EXPECT_EQ(answer, c.yes);
    }
}

TEST(MessageBoxes, EnterAndEscPressOk) {
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        TMessageBox box(nullptr, QMessageBox::Warning, "Warning", "text");
        QTimer::singleShot(20, &box, [&box, key] {
            QTest::keyClick(&box, key);
            // If the key left the box open, closing it here lets exec return, so the test cannot
            // hang.
            if (box.isVisible()) {
                box.done(-1);
            }
        });
        box.exec();
        EXPECT_EQ(box.clickedButton(), box.button(QMessageBox::Ok));
    }
}

TEST(MessageBoxes, LongTextWrapsAtHalfTheScreenWidth) {
    QString text = "Cannot create";
    // Each pass adds 22 characters to the first 13, so the loop ends after 18 passes with 409.
    while (text.size() < 400) {
        text += " /a folder/with spaces";
    }
    TMessageBox box(nullptr, QMessageBox::Warning, "Warning", text);
    int labelWidth = 0;
    int labelHeight = 0;
    int lineHeight = 0;
    QRect frame;
    QTimer::singleShot(20, &box, [&] {
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        labelWidth = label->width();
        labelHeight = label->height();
        lineHeight = label->fontMetrics().height();
        frame = box.frameGeometry();
        box.button(QMessageBox::Ok)->click();
    });
    box.exec();
    EXPECT_LE(labelWidth, Screen().width() / 2);
    // Together with the check above this allows a 20-pixel band: on a screen 1920 wide, 940 to
    // 960.
    EXPECT_GE(labelWidth, Screen().width() / 2 - 20);
    EXPECT_GE(labelHeight, 3 * lineHeight) << "the text is on several lines";
    EXPECT_LE((frame.center() - Screen().center()).manhattanLength(), 2);
}

TEST(MessageBoxes, ShortTextKeepsToOneLine) {
    TMessageBox box(nullptr, QMessageBox::Information, "Information", "Short");
    int labelHeight = 0;
    int lineHeight = 0;
    QTimer::singleShot(20, &box, [&] {
        auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        labelHeight = label->height();
        lineHeight = label->fontMetrics().height();
        box.button(QMessageBox::Ok)->click();
    });
    box.exec();
    // Under two line heights leaves room for the label's margins but not for a second line.
    EXPECT_LT(labelHeight, 2 * lineHeight);
}

}  // namespace
}  // namespace tolvex::ui
