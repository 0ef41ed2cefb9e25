// What the window shows after a run: the count in the label and, on a line below, where the
// copy went; a new run that ends without a count or a copy of its own shows none of the last.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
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

TEST_F(MainFormTest, AfterARunTheWindowSaysWhereTheCopyWent) {
    EXPECT_EQ(form_.CopyPathLabel->text(), "");
    // A short path is shown whole; a long one loses its middle, keeping the file's name.
    const std::string deep = dir_.File(std::string(60, 'a') + "/" + std::string(60, 'b'));
    std::filesystem::create_directories(deep);
    for (const std::string& folder : {dir_.path(), deep}) {
        const std::string output = folder + "/Day1.repaired.csv";
        SCOPED_TRACE(output);
        ModalScript script = Script(data_, output, false);
        RunCommand(script);
        const TPathLabel& line = *form_.CopyPathLabel;
        EXPECT_EQ(line.objectName(), "CopyPathLabel");
        EXPECT_TRUE(line.isVisible());
        EXPECT_EQ(line.Path(), Q(output));
        // The sample's one empty data row follows the path: the tool tip has both whole.
        const QString note = "1 of 36 data rows replaced by zero rows (line 44)";
        EXPECT_EQ(line.toolTip(), Q(output) + "\n" + note);
        const QString text = line.text();
        EXPECT_TRUE(text.startsWith("Saved to ")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("; " + note)) << text.toStdString();
        EXPECT_NE(text.indexOf(QChar(0x2026)), -1) << "the path gives up its middle to the note";
        EXPECT_LE(line.fontMetrics().horizontalAdvance(text), line.contentsRect().width());
        // Below the other controls, inside the window's client area.
        EXPECT_GE(line.y(), form_.StartButton->geometry().bottom());
        EXPECT_GE(line.y(), form_.Label1->geometry().bottom());
        EXPECT_TRUE(form_.centralWidget()->rect().contains(line.geometry()));
        EXPECT_EQ(form_.Label1->text(), "    36 Points repaired");
    }
}

// What the run replaced, and where an end mark stopped it, follows the path on its line; a
// file without damage shows its path alone.
TEST_F(MainFormTest, ThePathLineSaysWhatTheRunReplacedAndWhereItStopped) {
    const std::string data = TOLVEX_TEST_DATA;
    const struct {
        const char* file;
        QString note;  // empty: no damage
    } cases[] = {
        {"zero_rows.csv", "3 of 6 data rows replaced by zero rows (lines 10, 12, 13)"},
        {"end_mark.csv",
         "1 of 2 data rows replaced by zero rows (line 10); stopped at line 11 (0x1A at the "
         "start of a row); 5,001 bytes not read"},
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
        const TPathLabel& line = *form_.CopyPathLabel;
        const QString text = line.text();
        EXPECT_LE(line.fontMetrics().horizontalAdvance(text), line.contentsRect().width());
        if (c.note.isEmpty()) {
            EXPECT_EQ(text, "Saved to " + Q(output));
            EXPECT_EQ(line.toolTip(), Q(output));
            continue;
        }
        // The whole of it is the tool tip; the line keeps the note's start at least.
        EXPECT_EQ(line.toolTip(), Q(output) + "\n" + c.note);
        const int at = text.indexOf("; ");
        ASSERT_NE(at, -1) << text.toStdString();
        const QString shown = text.mid(at + 2);
        EXPECT_TRUE(c.note.startsWith(shown.chopped(shown.endsWith(QChar(0x2026)) ? 1 : 0)))
            << text.toStdString();
        EXPECT_GE(shown.size(), 30) << text.toStdString();
    }
}

// After a good run, each other ending: what the label and the path line show.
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
        QString label;     // empty: no count shown
        std::string path;  // the copy's path shown; empty: none
    };
    const Case cases[] = {
        {"save dialog cancelled: nothing new ran",
         {ChooseFile(Q(data_)), Cancel()},
         "    36 Points repaired",
         good},
        {"data file cannot be opened",
         {ChooseFile(Q(dir_.File("missing.csv"))), Press(QMessageBox::Ok)},
         "",
         ""},
        {"output cannot be created",
         {ChooseFile(Q(data_)), ChooseFile(Q(dir_.File("none/x.csv"))), Press(QMessageBox::Ok)},
         "",
         ""},
        {"refused",
         {ChooseFile(Q(refused)), ChooseFile(Q(dir_.File("r.repaired.csv"))),
          Press(QMessageBox::Ok)},
         "",
         ""},
        {"error during the run",
         {ChooseFile(Q(overflow)), ChooseFile(Q(dir_.File("o.repaired.csv"))),
          Press(QMessageBox::Ok)},
         "     6 Points repaired",
         ""},
        // The copy gets one filler row, which is counted.
        {"no data rows: a count and a copy of its own",
         {ChooseFile(Q(noRows)), ChooseFile(Q(noRowsCopy))},
         "     1 Points repaired",
         noRowsCopy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(good);
        ModalScript first = Script(data_, good, false);
        RunCommand(first);
        ASSERT_EQ(form_.CopyPathLabel->Path(), Q(good));

        ModalScript next;
        for (const auto& answer : c.answers) {
            next.Then(answer);
        }
        RunCommand(next);
        EXPECT_EQ(form_.Label1->isVisible() ? form_.Label1->text() : QString(), c.label);
        EXPECT_EQ(form_.CopyPathLabel->Path(), Q(c.path));
        EXPECT_EQ(form_.CopyPathLabel->text().isEmpty(), c.path.empty());
    }
}

}  // namespace
}  // namespace tolvex::ui
