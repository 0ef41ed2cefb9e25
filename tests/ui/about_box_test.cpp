#include "about_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "modal_script.h"
#include "version.h"

namespace tolvex::ui {
namespace {

using testing::ModalScript;

TEST(AboutBox, ComponentsHaveTheirNamesCaptionsPlacesAndSizes) {
    TAboutBox box;
    EXPECT_EQ(box.objectName(), "AboutBox");
    EXPECT_EQ(box.windowTitle(), "About");
    EXPECT_EQ(box.size(), QSize(385, 186));
    EXPECT_EQ(box.font().pixelSize(), 11);
    EXPECT_EQ(box.font().families().value(0), "MS Sans Serif");

    struct Component {
        const char* name;
        QWidget* parent;
        QRect geometry;
        QString caption;
    };
    const Component components[] = {
        {"Panel1", &box, {8, 8, 369, 137}, {}},
        {"ProductName", box.Panel1, {10, 10, 207, 24}, "Tolvex Data Recovery app"},
        {"Version", box.Panel1, {10, 44, 82, 24}, "Build " TOLVEX_VERSION},
        {"Copyright", box.Panel1, {8, 74, 313, 24}, "Copyright \u00A9 2026 Tolvex Instruments"},
        {"Comments", box.Panel1, {8, 104, 151, 24}, "Bergen, Norway"},
        {"OKButton", &box, {160, 151, 65, 33}, "OK"},
    };
    for (const Component& c : components) {
        SCOPED_TRACE(c.name);
        auto* widget = box.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), c.parent);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Never smaller than laid out, larger only as far as a wider font needs.
            EXPECT_EQ(label->pos(), c.geometry.topLeft());
            EXPECT_EQ(label->size(), c.geometry.size().expandedTo(
                                         label->wordWrap() ? QSize() : label->sizeHint()));
            EXPECT_TRUE(box.Panel1->contentsRect().contains(label->geometry()));
            EXPECT_EQ(label->text(), c.caption);
            EXPECT_EQ(label->font().pixelSize(), 18);
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        } else {
            EXPECT_EQ(widget->geometry(), c.geometry);
        }
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            EXPECT_EQ(button->text(), c.caption);
            EXPECT_TRUE(button->isDefault());
        }
    }
    EXPECT_FALSE(box.Copyright->text().isEmpty());
    EXPECT_FALSE(box.Comments->text().isEmpty());
    EXPECT_TRUE(box.Comments->wordWrap());
    EXPECT_EQ(box.Panel1->frameShadow(), QFrame::Sunken);
}

TEST(AboutBox, ShowsTheBuildNumberStoredInTheProgramOrQuestionMarks) {
    struct Case {
        const char* name;
        BuildNumberSource source;
        QString shown;
    };
    const Case cases[] = {
        {"stored at build time", StoredBuildNumber, "Build 1.0.0.4"},
        {"another number", [] { return std::optional<std::string>("2.3.4.5"); }, "Build 2.3.4.5"},
        {"none stored", [] { return std::optional<std::string>(); }, "Build ?.??"},
        {"nowhere to read", BuildNumberSource(), "Build ?.??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAboutBox box(nullptr, c.source);
        EXPECT_EQ(box.Version->text(), c.shown);
    }
    EXPECT_STREQ(TOLVEX_VERSION, "1.0.0.4");
}

TEST(AboutBox, ReadsTheBuildNumberOnceHoweverOftenItIsShown) {
    int reads = 0;
    TAboutBox box(nullptr, [&reads] {
        ++reads;
        return std::optional<std::string>("1.0.0.4");
    });
    for (int shown = 0; shown < 2; ++shown) {
        QTimer::singleShot(50, &box, [&box] { box.OKButton->click(); });
        box.exec();
    }
    EXPECT_EQ(reads, 1);
}

// No minimise or maximise button; the close button that window managers draw anyway is asked
// for, so that they are told which buttons not to draw. (Qt adds the system menu's hint to a
// close button's: window managers draw that menu whatever they are told.)
TEST(AboutBox, IsModalWithoutMinimiseOrMaximiseButtons) {
    TAboutBox box;
    Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    for (Qt::WindowType button : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowContextHelpButtonHint}) {
        EXPECT_FALSE(flags.testFlag(button)) << button;
    }

    ModalScript script;
    bool wasActiveModal = false;
    script.Then([&](QWidget&) {
        wasActiveModal = QApplication::activeModalWidget() == &box;
        box.OKButton->click();
    });
    script.Run([&] { box.exec(); });
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_TRUE(script.seen()[0].modal);
    EXPECT_TRUE(wasActiveModal);
}

// OK, Enter, Esc and the window manager's close request (its close button, Alt+F4), which the
// box does not ask for but may get, all close it as OK does.
TEST(AboutBox, ClosesWithOkEnterEscOrAnyCloseRequest) {
    struct Case {
        const char* name;
        std::function<void(TAboutBox&)> act;
    };
    const Case cases[] = {
        {"OK clicked", [](TAboutBox& box) { box.OKButton->click(); }},
        {"Enter", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"close request", [](TAboutBox& box) { box.close(); }},
        {"Esc", [](TAboutBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAboutBox box;
        bool stillOpen = false;
        QTimer::singleShot(20, &box, [&] {
            c.act(box);
            stillOpen = box.isVisible();
            // Whatever happened, the box must end before the next case.
            if (stillOpen) {
                box.done(QDialog::Rejected);
            }
        });
        int result = box.exec();
        EXPECT_FALSE(stillOpen);
        EXPECT_EQ(result, QDialog::Accepted);
    }
}

// The four lines start in one column, though two of the labels stand two pixels further left,
// and all of the box's texts are in one font family.
TEST(AboutBox, ItsLinesStartInOneColumnInOneFont) {
    TAboutBox box;
    const QString family = QFontInfo(box.OKButton->font()).family();
    for (QLabel* label : {box.ProductName, box.Version, box.Copyright, box.Comments}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->x() + label->indent(), 10);
        EXPECT_EQ(QFontInfo(label->font()).family(), family);
    }
}

TEST(AboutBox, OkHasTheFocusWhenTheBoxOpens) {
    TAboutBox box;
    QWidget* focused = nullptr;
    QTimer::singleShot(20, &box, [&] {
        focused = QApplication::focusWidget();
        box.OKButton->click();
    });
    box.exec();
    EXPECT_EQ(focused, box.OKButton);
}

}  // namespace
}  // namespace tolvex::ui
