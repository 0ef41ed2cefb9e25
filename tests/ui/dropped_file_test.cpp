// A data file dropped on the window runs the command with it, as if chosen in the open dialog;
// anything else dropped is refused.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <string>

#include "main_form_fixture.h"

namespace tolvex::ui {
namespace {

using testing::AcceptProposal;
using testing::ModalScript;
using testing::Q;
using tolvex::testing::ReadBytes;

// Drags `dropped` over the middle of the window and lets go; returns whether the window took
// the drag and the drop.
std::pair<bool, bool> Drop(TMainForm& form, const QMimeData& dropped) {
    const QPoint middle = form.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that a true result can come only from the handling of the event.
    enter.setAccepted(false);
    QApplication::sendEvent(&form, &enter);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    // Sent even when the drag was refused, so that the two answers are checked apart.
    QApplication::sendEvent(&form, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
}

// The caller owns the result: an event only points to its data, so the tests hold it in a
// unique_ptr that outlives the drop.
QMimeData* Urls(const QList<QUrl>& urls) {
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

TEST_F(MainFormTest, ADroppedDataFileRunsTheCommandWithIt) {
    EXPECT_TRUE(form_.acceptDrops());
    const std::string copy = dir_.File("Day1.repaired.csv");
    std::unique_ptr<QMimeData> dropped(Urls({QUrl::fromLocalFile(Q(data_))}));
    ModalScript script;
    // The save dialog is the one window expected, as the dropped file takes the place of the open
    // dialog's answer.
    script.Then(AcceptProposal());
    std::pair<bool, bool> taken;
    bool copied = false;
    script.Run([&] {
        taken = Drop(form_, *dropped);
        // The command starts once the drop is over.
        copied = QTest::qWaitFor([&] { return std::filesystem::exists(copy); }, 5000);
        // That the copy exists does not show that the run has ended, and waiting for idle alone
        // could return before the command had begun.
        WaitUntilIdle();
    });
    EXPECT_TRUE(copied);
    EXPECT_TRUE(taken.first);
    EXPECT_TRUE(taken.second);
    EXPECT_EQ(script.unexpected(), QStringList{});
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].objectName, "SaveDialog1");
    EXPECT_EQ(script.seen()[0].directory, Q(dir_.path()));
    EXPECT_EQ(ReadBytes(copy), ReadBytes(testing::kExamples + "/Day1.repaired.csv"));
    // The count is right-aligned in six places, so 36 has four spaces before it.
    EXPECT_EQ(form_.Label1->text(), "    36 Points repaired");
}

TEST_F(MainFormTest, DropsOfAnythingButOneFileAreRefused) {
    // The same path as in the accepted drop, but as plain text with no URL.
    auto text = std::make_unique<QMimeData>();
    text->setText(Q(data_));
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> dropped;
    };
    // The first case names one good data file twice, so that only the number of files can be the
    // reason to refuse it.
    Case cases[] = {
        {"two files", std::unique_ptr<QMimeData>(
                          Urls({QUrl::fromLocalFile(Q(data_)), QUrl::fromLocalFile(Q(data_))}))},
        {"a folder", std::unique_ptr<QMimeData>(Urls({QUrl::fromLocalFile(Q(dir_.path()))}))},
        {"a web address",
         std::unique_ptr<QMimeData>(Urls({QUrl(QStringLiteral("https://example.org/a.csv"))}))},
        {"text", std::move(text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Run([&] {
            EXPECT_EQ(Drop(form_, *c.dropped), std::make_pair(false, false));
            // A command would start only after its drop is over, so events are served a little
            // longer for a wrongly started one to show its window.
            QTest::qWait(20);
        });
        EXPECT_EQ(script.unexpected(), QStringList{});
    }
}

}  // namespace
}  // namespace tolvex::ui
