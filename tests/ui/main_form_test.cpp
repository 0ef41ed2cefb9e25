#include "main_form.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "about_box.h"
#include "injected_faults.h"
#include "main_form_fixture.h"
#include "message_box.h"
#include "modal_script.h"
#include "path_label.h"
#include "temp_dir.h"

namespace tolvex::ui {
namespace {

using testing::AcceptProposal;
using testing::Cancel;
using testing::ChooseFile;
using testing::DataFile;
using testing::kExamples;
using testing::ModalScript;
using testing::OpenFilesUnder;
using testing::Press;
using testing::Q;
using testing::SeenWindow;
using tolvex::testing::ReadBytes;
using tolvex::testing::WriteBytes;

// The platform's Quit key, or Ctrl+Q where it has none (as offscreen).
QKeySequence QuitKey() {
    return QKeySequence::keyBindings(QKeySequence::Quit).value(0, Qt::CTRL | Qt::Key_Q);
}

TEST_F(MainFormTest, ComponentsHaveTheirNamesCaptionsPlacesAndSizes) {
    EXPECT_EQ(form_.objectName(), "MainForm");
    EXPECT_EQ(form_.windowTitle(), "MainForm");
    EXPECT_EQ(form_.centralWidget()->size(), QSize(463, 109));
    EXPECT_EQ(form_.font().families().value(0), "Tahoma");
    EXPECT_EQ(form_.font().pixelSize(), 11);
    EXPECT_EQ(form_.menuBar(), form_.MainMenu1);
    EXPECT_EQ(form_.MainMenu1->objectName(), "MainMenu1");

    EXPECT_EQ(form_.StartButton->objectName(), "StartButton");
    // Start keeps its caption, its S underlined: Alt+S presses it.
    EXPECT_EQ(form_.StartButton->text(), "&Start");
    EXPECT_EQ(form_.StartButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    EXPECT_EQ(form_.StartButton->geometry(), QRect(8, 48, 75, 25));
    EXPECT_TRUE(form_.StartButton->isVisible());
    EXPECT_TRUE(form_.StartButton->isDefault());
    EXPECT_EQ(form_.focusWidget(), form_.StartButton);
    // What a run and its end add: Cancel in Start's place, the bar beside the count, the line
    // below the controls; none shown at start but the (empty) line.
    EXPECT_EQ(form_.CancelButton->objectName(), "CancelButton");
    EXPECT_EQ(form_.CancelButton->text(), "Cancel");
    EXPECT_EQ(form_.CancelButton->geometry(), QRect(8, 48, 75, 25));
    EXPECT_EQ(form_.CancelButton->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_FALSE(form_.CancelButton->isVisible());
    EXPECT_EQ(form_.ProgressBar1->objectName(), "ProgressBar1");
    EXPECT_FALSE(form_.ProgressBar1->isVisible());
    EXPECT_EQ(form_.OpenFolderButton->text(), "&Open folder");
    EXPECT_EQ(form_.OpenFolderButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    EXPECT_FALSE(form_.OpenFolderButton->isVisible());
    EXPECT_EQ(form_.AnotherPlaceButton->text(), "&Choose another place\u2026");
    EXPECT_EQ(form_.AnotherPlaceButton->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    EXPECT_FALSE(form_.AnotherPlaceButton->isVisible());
    // Every control has a name and a description for a screen reader; a button's name is its
    // caption.
    const struct {
        QWidget* widget;
        QString name;
    } named[] = {
        {form_.StartButton, "Start"},
        {form_.CancelButton, "Cancel"},
        {form_.OpenFolderButton, "Open folder"},
        {form_.AnotherPlaceButton, "Choose another place"},
        {form_.ProgressBar1, "Share of the data file read"},
        {form_.MainMenu1, "Menu"},
    };
    for (const auto& n : named) {
        EXPECT_EQ(n.widget->accessibleName(), n.name);
        EXPECT_FALSE(n.widget->accessibleDescription().isEmpty()) << n.name.toStdString();
    }
    for (QWidget* line :
         {static_cast<QWidget*>(form_.StatusLabel), static_cast<QWidget*>(form_.DetailsLabel),
          static_cast<QWidget*>(form_.Label1)}) {
        EXPECT_FALSE(line->accessibleDescription().isEmpty()) << line->objectName().toStdString();
    }
    EXPECT_EQ(form_.StatusLabel->text(), "");
    EXPECT_EQ(form_.DetailsLabel->text(), "");
    // The window cannot be made smaller than its client area.
    EXPECT_EQ(form_.centralWidget()->minimumSize(), QSize(463, 109));

    EXPECT_EQ(form_.Label1->objectName(), "Label1");
    EXPECT_EQ(form_.Label1->geometry(), QRect(128, 16, 6, 23));
    EXPECT_EQ(form_.Label1->text(), "");
    EXPECT_EQ(form_.Label1->font().families().value(0), "Tahoma");
    EXPECT_EQ(form_.Label1->font().pixelSize(), 19);
    EXPECT_FALSE(form_.Label1->isVisible());

    struct Item {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    };
    struct Menu {
        QMenu* menu;
        const char* name;
        const char* caption;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {form_.File1,
         "File1",
         "&File",
         {{"Open1", "&Open", QKeySequence::Open}, {"Exit1", "E&xit", QuitKey()}}},
        {form_.Help1, "Help1", "&Help", {{"About1", "&About", Qt::Key_F1}}},
    };
    ASSERT_EQ(form_.MainMenu1->actions().size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Menu& m = menus[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(form_.MainMenu1->actions()[i], m.menu->menuAction());
        EXPECT_EQ(m.menu->objectName(), m.name);
        EXPECT_EQ(m.menu->title(), m.caption);
        const QList<QAction*> actions = m.menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(m.items.size()));
        for (std::size_t j = 0; j < m.items.size(); ++j) {
            EXPECT_EQ(actions[j]->objectName(), m.items[j].name);
            EXPECT_EQ(actions[j]->text(), m.items[j].caption);
            EXPECT_EQ(actions[j]->shortcut(), m.items[j].shortcut);
            EXPECT_FALSE(actions[j]->shortcut().isEmpty());
            EXPECT_FALSE(actions[j]->isSeparator());
        }
    }
}

TEST_F(MainFormTest, FileDialogsHaveTheirTitlesFiltersAndOptions) {
    struct Dialog {
        QFileDialog* dialog;
        const char* name;
        const char* title;
        QFileDialog::AcceptMode mode;
        QStringList filters;
        QString suffix;
    };
    const Dialog dialogs[] = {
        {form_.OpenDialog1,
         "OpenDialog1",
         "Select a file to be repaired",
         QFileDialog::AcceptOpen,
         {"All Files (*)"},
         ""},
        {form_.SaveDialog1,
         "SaveDialog1",
         "Save Repaired File to",
         QFileDialog::AcceptSave,
         {"Repaired Tolvex files (*.repaired.csv)"},
         "csv"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.dialog->objectName(), d.name);
        EXPECT_EQ(d.dialog->windowTitle(), d.title);
        EXPECT_EQ(d.dialog->acceptMode(), d.mode);
        EXPECT_EQ(d.dialog->nameFilters(), d.filters);
        EXPECT_EQ(d.dialog->defaultSuffix(), d.suffix);
        EXPECT_TRUE(d.dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(d.dialog->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_FALSE(d.dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_TRUE(d.dialog->isSizeGripEnabled());
    }
}

TEST_F(MainFormTest, CancellingEitherDialogEndsTheCommandWithoutAMessage) {
    struct Case {
        const char* name;
        std::vector<testing::Answer> answers;
    };
    const Case cases[] = {
        {"open dialog", {Cancel()}},
        {"save dialog", {ChooseFile(Q(data_)), Cancel()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        for (const auto& answer : c.answers) {
            script.Then(answer);
        }
        RunCommand(script);
        EXPECT_EQ(script.seen().size(), c.answers.size());
        EXPECT_EQ(OpenFilesUnder(dir_.path()), std::vector<std::string>{});
        EXPECT_EQ(std::filesystem::directory_iterator(dir_.path())->path(), data_);
        EXPECT_TRUE(form_.StartButton->isVisible());
    }
}

// The name proposed for any data file is the window logic's (its test); the dialog shows it.
TEST_F(MainFormTest, TheSaveDialogProposesTheRepairedNameInTheDataFileFolder) {
    std::filesystem::create_directory(dir_.File("Logs"));
    const std::string path = dir_.File("Logs/Day1.CSV.bak");
    WriteBytes(path, sample_);
    ModalScript script;
    script.Then(ChooseFile(Q(path))).Then(Cancel());
    RunCommand(script);
    ASSERT_EQ(script.seen().size(), 2u);
    const SeenWindow& save = script.seen()[1];
    EXPECT_EQ(save.objectName, "SaveDialog1");
    EXPECT_EQ(save.title, "Save Repaired File to");
    EXPECT_EQ(save.directory, Q(dir_.File("Logs")));
    EXPECT_EQ(save.text, "Day1.repaired.csv");
}

// A name typed in the open dialog that names no file (or a link to none) is refused by the
// dialog itself, which stays open for another name; nothing else is said.
TEST_F(MainFormTest, TheOpenDialogRefusesANameThatNamesNoFile) {
    const std::string missing = dir_.File("missing.csv");
    const std::string dangling = dir_.File("dangling.csv");
    std::filesystem::create_symlink(dir_.File("gone.csv"), dangling);
    for (const std::string& path : {missing, dangling}) {
        SCOPED_TRACE(path);
        ModalScript script;
        script.Then(ChooseFile(Q(path))).Then(Press(QMessageBox::Ok)).Then(Cancel());
        RunCommand(script);
        ASSERT_EQ(script.seen().size(), 3u);
        const SeenWindow& refusal = script.seen()[1];
        EXPECT_EQ(refusal.title, "Select a file to be repaired");
        EXPECT_TRUE(refusal.text.contains("File not found")) << refusal.text.toStdString();
        EXPECT_EQ(script.seen()[2].objectName, "OpenDialog1") << "the dialog stays open";
        EXPECT_EQ(form_.StatusLabel->WholeText(), "");
    }
}

// A data file that cannot be opened, named outside the dialog (on the command line, as a file
// manager's "Open with" does), is reported before the save dialog.
TEST_F(MainFormTest, ADataFileThatCannotBeOpenedIsReportedBeforeTheSaveDialog) {
    const std::string missing = dir_.File("missing.csv");
    ModalScript script;
    script.Then(Press(QMessageBox::Ok));
    script.Run([&] {
        form_.RepairFile(Q(missing));
        WaitUntilIdle();
    });
    ASSERT_EQ(script.seen().size(), 1u);
    const SeenWindow& box = script.seen()[0];
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    EXPECT_EQ(box.text, Q("Cannot open " + missing + "\nNo such file or directory."));
    EXPECT_EQ(box.buttons, QStringList{"OK"});
}

// Every reason a copy cannot be created is the window logic's (its test); the Qt box shows one.
TEST_F(MainFormTest, AnOutputThatCannotBeCreatedIsReportedAndTheDataFileIsUnchanged) {
    const std::string output = dir_.File("none/out.repaired.csv");
    ModalScript script = Script(data_, output, true);
    RunCommand(script);
    ASSERT_FALSE(script.seen().empty());
    const SeenWindow& box = script.seen().back();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, Q("Cannot create " + output + "\nNo such folder."));
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(ReadBytes(data_), sample_);
    EXPECT_TRUE(form_.StartButton->isVisible());
    EXPECT_FALSE(form_.Label1->isVisible());
}

// A refused file writes nothing: a file the user chose to replace keeps what it had. Every
// refusal and what the chosen name holds after it are the window logic's (its test); the Qt box
// shows one.
TEST_F(MainFormTest, ARefusedFileLeavesTheOutputAsItWasAndStartVisible) {
    const std::string data = dir_.File("refused.csv");
    const std::string output = dir_.File("refused.repaired.csv");
    WriteBytes(output, "an earlier copy");
    WriteBytes(data, "Translated run log\r\n" + sample_.substr(sample_.find('\n') + 1));
    // Refused before the save dialog: the open dialog, then the warning.
    ModalScript script;
    script.Then(ChooseFile(Q(data))).Then(Press(QMessageBox::Ok));
    RunCommand(script);
    ASSERT_EQ(script.seen().size(), 2u);
    const SeenWindow& box = script.seen().back();
    EXPECT_EQ(box.title, "Warning");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, "Can not repair a translated file");
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_EQ(ReadBytes(output), "an earlier copy");
    EXPECT_TRUE(form_.StartButton->isVisible());
    EXPECT_FALSE(form_.Label1->isVisible());
}

// Start and File > Open run the same command; runs can follow one another on the same paths.
TEST_F(MainFormTest, ARunWritesTheRepairedFileAndLeavesTheFinalCount) {
    const std::string output = dir_.File("Day1.repaired.csv");
    const std::string expected = ReadBytes(kExamples + "/Day1.repaired.csv");
    for (QAction* trigger : {form_.Open1, static_cast<QAction*>(nullptr)}) {
        SCOPED_TRACE(trigger != nullptr ? "File > Open" : "Start");
        ModalScript script = Script(data_, output, false);
        if (trigger != nullptr) {
            RunCommand(script, trigger);
        } else {
            script.Run([&] {
                form_.StartButton->click();
                WaitUntilIdle();
            });
            EXPECT_EQ(script.unused(), 0);
            EXPECT_EQ(script.unexpected(), QStringList{});
        }
        EXPECT_EQ(ReadBytes(output), expected);
        EXPECT_EQ(ReadBytes(data_), sample_);
        EXPECT_EQ(form_.Label1->text(), "    36 Points repaired");
        EXPECT_TRUE(form_.Label1->isVisible());
        EXPECT_EQ(form_.Label1->pos(), QPoint(128, 16));
        EXPECT_EQ(form_.Label1->size(), form_.Label1->sizeHint()) << "sized to its caption";
        EXPECT_TRUE(form_.StartButton->isVisible());
    }
}

// Accepting the proposal writes NAME.repaired.csv beside the data file, whatever follows
// ".csv" in the data file's name; the dialog asks nothing more when no such file exists.
TEST_F(MainFormTest, AcceptingTheProposalWritesTheRepairedCopyBesideTheDataFile) {
    const std::string expected = ReadBytes(kExamples + "/Day1.repaired.csv");
    struct Case {
        const char* data;
        const char* copy;
    };
    const Case cases[] = {
        {"Day1.csv", "Day1.repaired.csv"},
        {"Day1.CSV.bak", "Day1.repaired.csv"},
        {"Station2.Day1.csv", "Station2.Day1.repaired.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string data = dir_.File(c.data);
        const std::string copy = dir_.File(c.copy);
        std::filesystem::remove(copy);
        WriteBytes(data, sample_);
        ModalScript script;
        script.Then(ChooseFile(Q(data))).Then(AcceptProposal());
        RunCommand(script);
        EXPECT_EQ(script.seen().size(), 2u);
        EXPECT_EQ(ReadBytes(copy), expected);
        EXPECT_EQ(ReadBytes(data), sample_);
    }
}

// A name typed without an extension still gets ".csv"; when that is the data file, the run is
// refused before anything is written.
TEST_F(MainFormTest, ATypedNameWithoutExtensionGetsCsvAndTheDataFileIsRefused) {
    ModalScript script;
    script.Then(ChooseFile(Q(data_)))
        .Then(ChooseFile(Q(dir_.File("Day1"))))
        .Then(Press(QMessageBox::Yes))
        .Then(Press(QMessageBox::Ok));
    RunCommand(script);
    ASSERT_EQ(script.seen().size(), 4u);
    EXPECT_EQ(script.seen()[3].text, Q("Cannot create " + data_ + "\nIt is the data file."));
    EXPECT_EQ(ReadBytes(data_), sample_);
}

TEST_F(MainFormTest, AnErrorDuringARunReachesTheErrorReportAndStartComesBack) {
    const std::string good =
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    const std::string huge = "0000001.000, 1" + std::string(400, '0') + ", 2.0, 3.0, 4.0, 5.0, " +
                             "6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    struct Case {
        const char* name;
        std::string data;
        bool toFullDevice;
        QString message;      // the error report's first line
        QString where;        // how its second ends, OUTPUT standing for the copy's path
        int rowsBeforeError;  // 0: somewhere in the middle
    };
    const Case cases[] = {
        // The writer's buffer fills many times over, so the device refuses a write mid-run.
        {"full disk", DataFile(sample_, 20000, good), true, "I/O error 28.",
         " of big.csv: no space left on device writing OUTPUT.", 0},
        {"overflow", DataFile(sample_, 5, good) + huge + good, false, "Floating point overflow.",
         " of big.csv: a number too large for its field.", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir_.File("big.csv");
        const std::string output = dir_.File("big.repaired.csv");
        std::filesystem::remove(output);
        WriteBytes(data, c.data);
        if (c.toFullDevice) {
            // Without the device, the link would create a plain file in its place. The device is
            // written in place, through the name the user chose.
            if (!std::filesystem::is_character_file("/dev/full")) {
                ADD_FAILURE() << "this machine has no /dev/full";
                continue;
            }
            // Named with a suffix, so that the save dialog adds none.
            std::filesystem::create_symlink("/dev/full", output);
        }
        ModalScript script = Script(data, output, true);
        RunCommand(script);
        ASSERT_FALSE(script.seen().empty());
        const SeenWindow& box = script.seen().back();
        EXPECT_EQ(box.title, ApplicationTitle());
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.text.section('\n', 0, 0), c.message);
        EXPECT_TRUE(box.text.section('\n', 1).startsWith("At line ")) << box.text.toStdString();
        const QString where = QString(c.where).replace("OUTPUT", QString::fromStdString(output));
        EXPECT_TRUE(box.text.section('\n', 1).endsWith(where)) << box.text.toStdString();
        EXPECT_EQ(box.buttons, QStringList{"OK"});
        EXPECT_TRUE(form_.StartButton->isVisible());
        EXPECT_TRUE(form_.Label1->isVisible());
        EXPECT_TRUE(form_.Label1->updatesEnabled());
        const int count =
            form_.Label1->text().section(' ', 0, 0, QString::SectionSkipEmpty).toInt();
        if (c.rowsBeforeError > 0) {
            EXPECT_EQ(count, c.rowsBeforeError);
            // Everything written before the error is kept: one line for each line before the
            // data rows, and the five good rows.
            const auto headingLines =
                std::count(c.data.begin(), c.data.begin() + c.data.find("Time,"), '\n') + 1;
            EXPECT_EQ(QString::fromStdString(ReadBytes(output)).count("\r\n"), headingLines + 5);
        } else {
            EXPECT_GT(count, 0);
            EXPECT_LT(count, 20000);
        }
        EXPECT_EQ(ReadBytes(data), c.data);
        EXPECT_EQ(OpenFilesUnder(dir_.path()), std::vector<std::string>{});

        // Nothing of the failed run is left open: the same paths work once the cause is gone.
        if (c.toFullDevice) {
            std::filesystem::remove(output);
            ModalScript again = Script(data, output, false);
            RunCommand(again);
            EXPECT_EQ(form_.Label1->text(), " 20000 Points repaired");
            EXPECT_TRUE(form_.StartButton->isVisible());
        }
    }
}

// What the chosen name holds after each way a run can end, when the user chose to replace an
// earlier file: the whole new copy, the earlier file untouched when nothing was written, or the
// rows written before an error as a copy of their own.
TEST_F(MainFormTest, EachEndingLeavesTheChosenNameWhole) {
    const std::string good =
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    const std::string huge = "0000001.000, 1" + std::string(400, '0') + ", 2.0\r\n";
    const std::string repaired = ReadBytes(kExamples + "/Day1.repaired.csv");
    const std::string earlier = "an earlier copy\r\n";
    struct Case {
        const char* name;
        std::string data;
        std::optional<platform::SystemCall> failing;  // fails its first call, with EIO
        QString message;                              // the error report, if any
        std::string kept;                             // empty: the rows before the error
    };
    const Case cases[] = {
        {"completed", sample_, std::nullopt, "", repaired},
        {"the data file fails at its first read", sample_, platform::SystemCall::Read,
         "I/O error 5.", earlier},
        {"the copy cannot be synced", sample_, platform::SystemCall::Sync, "I/O error 5.", earlier},
        {"an overflow in the middle", DataFile(sample_, 5, good) + huge + good, std::nullopt,
         "Floating point overflow.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dir_.File("table.csv");
        const std::string output = dir_.File("table.repaired.csv");
        WriteBytes(data, c.data);
        WriteBytes(output, earlier);
        tolvex::testing::FaultSchedule faults;
        if (c.failing) {
            faults.Fail(*c.failing, 1, {EIO});
        }
        // A data file that cannot be read is said before the save dialog.
        ModalScript script = c.failing == platform::SystemCall::Read
                                 ? ModalScript()
                                 : Script(data, output, !c.message.isEmpty());
        if (c.failing == platform::SystemCall::Read) {
            script.Then(ChooseFile(Q(data))).Then(Press(QMessageBox::Ok));
        }
        {
            tolvex::testing::ScopedFaults installed(faults);
            RunCommand(script);
        }
        if (!c.message.isEmpty()) {
            EXPECT_EQ(script.seen().back().text.section('\n', 0, 0), c.message);
        }
        const std::string held = ReadBytes(output);
        if (c.kept.empty()) {
            EXPECT_NE(held, earlier);
            EXPECT_TRUE(held.starts_with("Repaired ") && held.ends_with("\r\n")) << held;
        } else {
            EXPECT_EQ(held, c.kept);
        }
        EXPECT_EQ(ReadBytes(data), c.data);
        EXPECT_TRUE(form_.StartButton->isVisible());
    }
}

// Records the caption each time the label is drawn.
class PaintRecorder : public QObject {
  public:
    explicit PaintRecorder(QLabel& label) : label_(label) { label.installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint) {
            painted << label_.text();
        }
        return false;
    }
    QStringList painted;

  private:
    QLabel& label_;
};

// The count is drawn as it rises, far less often than once a row, and always at the end.
TEST_F(MainFormTest, TheLabelIsDrawnRisingAndWithTheFinalCount) {
    const std::string row =
        "0000012.500, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, T, F\r\n";
    const std::string data = dir_.File("many.csv");
    WriteBytes(data, DataFile(sample_, 50000, row));
    PaintRecorder recorder(*form_.Label1);
    ModalScript script = Script(data, dir_.File("many.repaired.csv"), false);
    RunCommand(script);
    ASSERT_FALSE(recorder.painted.isEmpty());
    EXPECT_EQ(recorder.painted.front(), "     1 Points repaired");
    EXPECT_EQ(recorder.painted.back(), " 50000 Points repaired");
    EXPECT_LT(recorder.painted.size(), 5000);
    for (qsizetype i = 1; i < recorder.painted.size(); ++i) {
        EXPECT_LE(recorder.painted[i - 1].trimmed().section(' ', 0, 0).toInt(),
                  recorder.painted[i].trimmed().section(' ', 0, 0).toInt());
    }
    EXPECT_TRUE(form_.Label1->updatesEnabled());
}

TEST_F(MainFormTest, AboutShowsTheAboutBoxModally) {
    TAboutBox aboutBox(&form_);
    form_.SetAboutBox(&aboutBox);
    // Far enough from the screen's edges for the box to be centred.
    form_.move(QGuiApplication::primaryScreen()->availableGeometry().center() - QPoint(200, 50));
    ModalScript script;
    script.Then([](QWidget& window) { dynamic_cast<TAboutBox&>(window).OKButton->click(); });
    script.Run([&] { form_.About1->trigger(); });
    ASSERT_EQ(script.seen().size(), 1u);
    EXPECT_EQ(script.seen()[0].objectName, "AboutBox");
    EXPECT_TRUE(script.seen()[0].modal);
    // Centred on the main window.
    EXPECT_LE(
        (script.seen()[0].geometry.center() - form_.frameGeometry().center()).manhattanLength(), 2);
}

// Centred on a window near an edge of the screen, the box would stand over that edge: it moves
// onto the screen's available area, along that edge only.
TEST_F(MainFormTest, TheAboutBoxStaysWithinTheScreen) {
    TAboutBox aboutBox(&form_);
    form_.SetAboutBox(&aboutBox);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint window;        // where the main window's frame is
        bool keepsX, keepsY;  // whether the box stays centred across, down
    };
    const Case cases[] = {
        {"top edge", area.topLeft() + QPoint(200, 0), true, false},
        {"bottom right corner", area.bottomRight() - QPoint(200, 60), false, false},
        {"partly off the left edge", area.topLeft() + QPoint(-300, 200), false, true},
        {"middle", area.center() - QPoint(200, 50), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form_.move(c.window);
        ModalScript script;
        script.Then([](QWidget& window) { dynamic_cast<TAboutBox&>(window).OKButton->click(); });
        script.Run([&] { form_.About1->trigger(); });
        ASSERT_EQ(script.seen().size(), 1u);
        const QRect box = script.seen()[0].geometry;
        EXPECT_TRUE(area.contains(box)) << ::testing::PrintToString(box);
        const QPoint offCentre = box.center() - form_.frameGeometry().center();
        EXPECT_EQ(std::abs(offCentre.x()) <= 1, c.keepsX) << offCentre.x();
        EXPECT_EQ(std::abs(offCentre.y()) <= 1, c.keepsY) << offCentre.y();
    }
}

TEST_F(MainFormTest, ExitEndsTheMessageLoop) {
    QTimer::singleShot(0, &form_, [this] { form_.Exit1->trigger(); });
    // Should Exit fail to end the loop, this ends it with another code.
    QTimer::singleShot(5000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainFormTest, ClosingTheWindowEndsTheMessageLoop) {
    // The title bar's close button sends the window a close request, as close() does.
    form_.show();
    QTimer::singleShot(0, &form_, [this] { form_.close(); });
    QTimer::singleShot(5000, &form_, [] { QApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(form_.isVisible());
}

}  // namespace
}  // namespace tolvex::ui
