// What the window shows after a command: the count in the label and, on the lines below, where
// the copy went and what the run replaced, or what went wrong; "Open folder" after a copy; a
// result area that takes the window's width.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>

#include "main_form_fixture.h"
#include "path_label.h"

namespace tolvex::ui {
namespace {

using testing::Cancel;
using testing::ChooseFile;
using testing::DataFile;
using testing::kGoodRow;
using testing::ModalScript;
using testing::Press;
using testing::Q;
using tolvex::testing::WriteBytes;

// The line below the controls says first how the run ended, wrapped onto as many lines as it
// needs and never cut; the path in it is shortened, in its middle, only when it is wider than a
// whole line. What the run replaced is on the lines below, whole.
TEST_F(MainFormTest, AfterARunTheWindowSaysWhereTheCopyWentAndWhatWasReplaced) {
    EXPECT_EQ(form_.StatusLabel->text(), "");
    const TPathLabel& line = *form_.StatusLabel;
    const QFontMetrics metrics = line.fontMetrics();
    const int room = line.contentsRect().width();
    // A folder whose copy's path fits a line alone but not behind "Repaired: saved to ".
    std::string wraps = dir_.File("w");
    while (metrics.horizontalAdvance(Q(wraps + "/Day1.repaired.csv")) <
           room - metrics.horizontalAdvance("Repaired: saved ") / 2) {
        wraps += 'w';
    }
    const std::string deep = dir_.File(std::string(60, 'a') + "/" + std::string(60, 'b'));
    for (const std::string& folder : {wraps, deep}) {
        std::filesystem::create_directories(folder);
    }
    const struct {
        std::string folder;
        int lines;
        bool shortened;
    } cases[] = {
        {dir_.path(), 1, false},
        {wraps, 2, false},
        {deep, 2, true},
    };
    for (const auto& c : cases) {
        const std::string output = c.folder + "/Day1.repaired.csv";
        SCOPED_TRACE(output);
        ModalScript script = Script(data_, output, false);
        RunCommand(script);
        EXPECT_TRUE(line.isVisible());
        EXPECT_EQ(line.Path(), Q(output));
        EXPECT_EQ(line.WholeText(), "Repaired: saved to " + Q(output));
        EXPECT_EQ(line.toolTip(), line.WholeText());
        EXPECT_EQ(line.accessibleName(), line.WholeText());
        const QString text = line.text();
        // A path that does not fit behind the words starts a line of its own, whole or shortened.
        const QString shownPath = text.mid(text.indexOf('/'));
        EXPECT_EQ(text.startsWith("Repaired: saved to \n/"), c.lines > 1) << text.toStdString();
        EXPECT_EQ(shownPath != Q(output), c.shortened) << text.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shownPath), room) << text.toStdString();
        if (c.shortened) {
            EXPECT_TRUE(shownPath.endsWith("Day1.repaired.csv")) << text.toStdString();
            EXPECT_NE(shownPath.indexOf(QChar(0x2026)), -1) << "the path gives up its middle";
        }
        // Every line of it shows, whole.
        const QRect needed =
            metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
        EXPECT_LE(needed.width(), room) << text.toStdString();
        EXPECT_EQ(needed.height() / metrics.lineSpacing(), c.lines) << text.toStdString();
        EXPECT_GE(line.height(), needed.height());
        EXPECT_TRUE(line.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        // The sample's one empty data row, on the line below, whole and inside the window.
        EXPECT_EQ(form_.DetailsLabel->text(), "1 of 36 data rows replaced by zero rows (line 44)");
        EXPECT_TRUE(form_.DetailsLabel->isVisible());
        EXPECT_TRUE(form_.centralWidget()->rect().contains(form_.DetailsLabel->geometry()));
        EXPECT_GE(line.y(), form_.StartButton->geometry().bottom());
        EXPECT_GE(line.y(), form_.Label1->geometry().bottom());
        EXPECT_GE(form_.DetailsLabel->y(), line.geometry().bottom());
        EXPECT_EQ(form_.Label1->text(), "    36 Points repaired");
        EXPECT_TRUE(form_.OpenFolderButton->isVisible());
    }
}

// Widened, the window gives the result area the width, and a path cut before is shown whole;
// it cannot be made smaller than its client area, so the count is never cut.
TEST_F(MainFormTest, TheResultAreaTakesTheWindowsWidth) {
    const std::string deep = dir_.File(std::string(40, 'a') + "/" + std::string(40, 'b'));
    std::filesystem::create_directories(deep);
    const std::string output = deep + "/Day1.repaired.csv";
    ModalScript script = Script(data_, output, false);
    RunCommand(script);
    const TPathLabel& line = *form_.StatusLabel;
    ASSERT_NE(line.text(), line.WholeText()) << "the path fits the narrow window already";
    const int wider = line.fontMetrics().horizontalAdvance(line.WholeText()) - line.width() + 20;
    form_.resize(form_.width() + wider, form_.height());
    QTest::qWait(20);
    EXPECT_EQ(line.width(), form_.centralWidget()->width() - 16);
    EXPECT_EQ(line.text(), line.WholeText());
    EXPECT_EQ(form_.ProgressBar1->geometry().right(), form_.centralWidget()->width() - 9);
    EXPECT_EQ(form_.OpenFolderButton->geometry().right(), form_.centralWidget()->width() - 9);

    form_.resize(100, 50);
    QTest::qWait(20);
    EXPECT_GE(form_.centralWidget()->width(), 463);
    EXPECT_GE(form_.centralWidget()->height(), 109);
    EXPECT_EQ(form_.Label1->size(), form_.Label1->sizeHint());
}

TEST_F(MainFormTest, OpenFolderShowsTheCopyInTheFileManager) {
    QStringList shown;
    form_.SetFolderOpener([&shown](const QString& path) {
        shown << path;
        return true;
    });
    const std::string output = dir_.File("Day1.repaired.csv");
    ModalScript script = Script(data_, output, false);
    RunCommand(script);
    form_.OpenFolderButton->click();
    EXPECT_EQ(shown, QStringList{Q(output)});
}

// Where no file manager can be started, Open folder says so and, asked, puts the copy's path
// on the clipboard.
TEST_F(MainFormTest, OpenFolderWithoutAFileManagerOffersToCopyThePath) {
    form_.SetFolderOpener([](const QString&) { return false; });
    const std::string output = dir_.File("Day1.repaired.csv");
    ModalScript run = Script(data_, output, false);
    RunCommand(run);
    QGuiApplication::clipboard()->clear();
    ModalScript question;
    question.Then(Press(QMessageBox::Yes));
    question.Run([&] { form_.OpenFolderButton->click(); });
    ASSERT_EQ(question.seen().size(), 1u);
    EXPECT_TRUE(
        question.seen()[0].text.startsWith("No file manager could be started to show " + Q(output)))
        << question.seen()[0].text.toStdString();
    EXPECT_EQ(question.seen()[0].buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q(output));
}

// What the lines below the controls say after each way a run can end.
TEST_F(MainFormTest, TheLinesBelowSayWhatTheRunReplacedAndWhereItStopped) {
    const std::string data = TOLVEX_TEST_DATA;
    const struct {
        const char* file;
        QString details;  // empty: no damage
    } cases[] = {
        {"zero_rows.csv", "3 of 6 data rows replaced by zero rows (lines 10, 12, 13)"},
        {"end_mark.csv",
         "1 of 2 data rows replaced by zero rows (line 10)\n"
         "Stopped at line 11 (0x1A at the start of a row); 5,001 bytes not read"},
        {"end_of_file_mark.csv", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string input = dir_.File(c.file);
        std::filesystem::copy_file(data + "/" + c.file, input);
        const std::string output = dir_.File("out.repaired.csv");
        std::filesystem::remove(output);
        ModalScript script = Script(input, output, false);
        RunCommand(script);
        EXPECT_EQ(form_.StatusLabel->WholeText(), "Repaired: saved to " + Q(output));
        EXPECT_EQ(form_.DetailsLabel->text(), c.details);
        EXPECT_TRUE(form_.centralWidget()->rect().contains(form_.DetailsLabel->geometry()));
    }
}

// After a good run, each other ending: the count, and what the line below the controls says.
TEST_F(MainFormTest, ANewRunShowsNoCountOrPathOfTheRunBefore) {
    const std::string refused = dir_.File("refused.csv");
    WriteBytes(refused, "Repaired run log\r\n" + sample_.substr(sample_.find('\n') + 1));
    const std::string overflow = dir_.File("overflow.csv");
    WriteBytes(overflow, DataFile(sample_, 5, kGoodRow) + "0000001.000, 1" + std::string(400, '0') +
                             ", 2.0\r\n");
    const std::string noRows = dir_.File("empty.csv");
    WriteBytes(noRows, DataFile(sample_, 0, kGoodRow));
    const std::string good = dir_.File("Day1.repaired.csv");
    const std::string noRowsCopy = dir_.File("empty.repaired.csv");
    struct Case {
        const char* name;
        std::vector<testing::Answer> answers;
        QString label;   // empty: no count shown
        QString status;  // the line below the controls, whole
        bool openFolder;
        bool anotherPlace;
    };
    const Case cases[] = {
        {"save dialog cancelled: nothing new ran",
         {ChooseFile(Q(data_)), Cancel()},
         "    36 Points repaired",
         "Repaired: saved to " + Q(good),
         true,
         false},
        {"a name that names no file: the open dialog refuses it, nothing new ran",
         {ChooseFile(Q(dir_.File("missing.csv"))), Press(QMessageBox::Ok), Cancel()},
         "    36 Points repaired",
         "Repaired: saved to " + Q(good),
         true,
         false},
        {"output cannot be created",
         {ChooseFile(Q(data_)), ChooseFile(Q(dir_.File("none/x.csv"))), Press(QMessageBox::Ok)},
         "",
         "Cannot create " + Q(dir_.File("none/x.csv")) + ": no such folder",
         false,
         true},
        {"refused",
         {ChooseFile(Q(refused)), ChooseFile(Q(dir_.File("r.repaired.csv"))),
          Press(QMessageBox::Ok)},
         "",
         "Can not repair " + Q(refused) + ": it is a repaired file",
         false,
         false},
        // The copy gets one filler row, which is counted.
        {"no data rows: a count and a copy of its own",
         {ChooseFile(Q(noRows)), ChooseFile(Q(noRowsCopy))},
         "     1 Points repaired",
         "Repaired: saved to " + Q(noRowsCopy),
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(good);
        ModalScript first = Script(data_, good, false);
        RunCommand(first);
        ASSERT_EQ(form_.StatusLabel->Path(), Q(good));

        ModalScript next;
        for (const auto& answer : c.answers) {
            next.Then(answer);
        }
        RunCommand(next);
        EXPECT_EQ(form_.Label1->isVisible() ? form_.Label1->text() : QString(), c.label);
        EXPECT_EQ(form_.StatusLabel->WholeText(), c.status);
        EXPECT_EQ(form_.OpenFolderButton->isVisible(), c.openFolder);
        EXPECT_EQ(form_.AnotherPlaceButton->isVisible(), c.anotherPlace);
    }
    // An error during the run keeps the count it reached and names the copy.
    ModalScript failing;
    failing.Then(ChooseFile(Q(overflow)))
        .Then(ChooseFile(Q(dir_.File("o.repaired.csv"))))
        .Then(Press(QMessageBox::Ok));
    RunCommand(failing);
    EXPECT_EQ(form_.Label1->text(), "     6 Points repaired");
    EXPECT_TRUE(
        form_.StatusLabel->WholeText().startsWith("A number too large for its field at line "))
        << form_.StatusLabel->WholeText().toStdString();
    EXPECT_TRUE(form_.StatusLabel->WholeText().contains(
        " of overflow.csv: the copy holds the whole rows up to line "))
        << form_.StatusLabel->WholeText().toStdString();
    EXPECT_EQ(form_.DetailsLabel->text(), "The copy is " + Q(dir_.File("o.repaired.csv")) + ".");
    // A line without a path wraps as it comes, the details right below its last line.
    EXPECT_EQ(form_.StatusLabel->text(), form_.StatusLabel->WholeText());
    EXPECT_EQ(form_.DetailsLabel->y(),
              form_.StatusLabel->y() +
                  std::max(17, form_.StatusLabel->heightForWidth(form_.StatusLabel->width())));
}

}  // namespace
}  // namespace tolvex::ui
