// The file dialogs' size: wide enough at first for every column to show its text whole, then
// whatever size the user gives each, from one session to the next; and the folder the open
// dialog starts in.

#include "file_dialogs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <memory>

#include "main_form_fixture.h"
#include "window_settings.h"

namespace tolvex::ui {
namespace {

using testing::Answer;
using testing::Cancel;
using testing::ChooseFile;
using testing::ModalScript;
using testing::Q;
using tolvex::testing::WriteBytes;

// Does something to a file dialog, then answers it.
Answer Then(std::function<void(QFileDialog&)> act, Answer answer) {
    return [act = std::move(act), answer = std::move(answer)](QWidget& window) {
        if (auto* dialog = qobject_cast<QFileDialog*>(&window)) {
            act(*dialog);
        } else {
            ADD_FAILURE() << "expected a file dialog";
        }
        answer(window);
    };
}

struct Columns {
    QStringList cut;  // the columns whose text does not fit, by title
    bool fitInView = false;
    int listed = 0;  // rows shown
};

// What the dialog's detail view shows of the folder it lists, once it has listed it.
Columns SeeColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = qobject_cast<QFileSystemModel*>(view->model());
    const QModelIndex folder = model->index(dialog.directory().absolutePath());
    const bool listed = QTest::qWaitFor([&] { return model->rowCount(folder) > 0; }, 5000);
    QTest::qWait(20);  // the columns take their widths from the rows once they are laid out
    Columns seen;
    seen.listed = listed ? model->rowCount(folder) : 0;
    QHeaderView* header = view->header();
    for (int column = 0; column < 4; ++column) {
        const int needed = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column);
        if (header->isSectionHidden(column) || header->sectionSize(column) < needed) {
            seen.cut << model->headerData(column, Qt::Horizontal).toString();
        }
    }
    seen.fitInView = header->length() <= view->viewport()->width();
    return seen;
}

TEST_F(MainFormTest, FileDialogsOpenWideEnoughForEveryColumn) {
    // A name long enough to need a wide column, and a size that needs all of its own.
    WriteBytes(dir_.File("Station2.Day1.repaired.csv"), std::string(16000, 'x'));
    Columns open, save;
    QSize openSize, saveSize;
    ModalScript script;
    script
        .Then(Then(
            [&](QFileDialog& dialog) {
                dialog.setDirectory(Q(dir_.path()));
                openSize = dialog.size();
                open = SeeColumns(dialog);
            },
            ChooseFile(Q(data_))))
        .Then(Then(
            [&](QFileDialog& dialog) {
                saveSize = dialog.size();
                save = SeeColumns(dialog);
            },
            Cancel()));
    RunCommand(script);
    for (const auto& [name, size, columns] :
         {std::tuple{"open", openSize, open}, std::tuple{"save", saveSize, save}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(size, kFileDialogSize);
        EXPECT_GT(columns.listed, 0);
        EXPECT_EQ(columns.cut, QStringList{});
        EXPECT_TRUE(columns.fitInView);
    }
}

// Each dialog keeps its own size, in the next session too; never beyond the screen's available
// area, room for its frame left.
TEST_F(MainFormTest, FileDialogsOpenAtTheSizeTheUserGaveThem) {
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    struct Case {
        const char* name;
        QSize openGiven, saveGiven;  // what the user makes them
        QSize openNext, saveNext;    // what they open at next time; empty: within the screen
    };
    const Case cases[] = {
        {"smaller and larger", {700, 520}, {650, 440}, {700, 520}, {650, 440}},
        {"larger than the screen", {5000, 5000}, {640, 420}, {}, {640, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript given;
        given.Then(Then([&](QFileDialog& d) { d.resize(c.openGiven); }, ChooseFile(Q(data_))))
            .Then(Then([&](QFileDialog& d) { d.resize(c.saveGiven); }, Cancel()));
        RunCommand(given);

        // A new window, as in the next session.
        auto next = std::make_unique<TMainForm>();
        next->show();
        QSize openAt, saveAt;
        ModalScript again;
        again.Then(Then([&](QFileDialog& d) { openAt = d.size(); }, ChooseFile(Q(data_))))
            .Then(Then([&](QFileDialog& d) { saveAt = d.size(); }, Cancel()));
        again.Run([&] { next->Open1->trigger(); });
        EXPECT_EQ(again.unexpected(), QStringList{});
        if (c.openNext.isEmpty()) {
            EXPECT_LT(openAt.width(), screen.width());
            EXPECT_LT(openAt.height(), screen.height());
            EXPECT_GT(openAt.width(), kFileDialogSize.width());
        } else {
            EXPECT_EQ(openAt, c.openNext);
        }
        EXPECT_EQ(saveAt, c.saveNext);
    }
}

// A size is remembered only when the user changed it: a dialog that the screen made smaller
// than the size remembered keeps that size for a larger screen, and one opened and closed
// untouched changes nothing.
TEST_F(MainFormTest, ADialogSizeIsRememberedOnlyWhenTheUserChangedIt) {
    RememberDialogSize(QStringLiteral("OpenDialog1"), QSize(5000, 5000));
    for (int session = 0; session < 2; ++session) {
        ModalScript untouched;
        untouched.Then(Cancel());
        RunCommand(untouched);
        EXPECT_EQ(RememberedDialogSize(QStringLiteral("OpenDialog1")), QSize(5000, 5000));
        EXPECT_FALSE(RememberedDialogSize(QStringLiteral("SaveDialog1")).isValid());
    }
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() { qputenv(name_, old_); }

  private:
    const char* name_;
    QByteArray old_;
};

// The open dialog starts in the folder of the last data file, in the next session too; with
// none remembered, or one since removed, in the user's documents folder.
TEST_F(MainFormTest, TheOpenDialogStartsInTheFolderUsedLast) {
    tolvex::testing::TempDir home;
    const std::string documents = home.File("Papers");
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(home.File(".config"));
    WriteBytes(home.File(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    ScopedEnvironment config("XDG_CONFIG_HOME", QByteArray::fromStdString(home.File(".config")));
    const std::string logs = dir_.File("Logs");
    std::filesystem::create_directories(logs);
    WriteBytes(logs + "/Day2.csv", sample_);

    // The folder the open dialog starts in, in `form`; the dialog is then answered.
    const auto startsIn = [](TMainForm& form, testing::Answer answer, bool saveFollows) {
        ModalScript script;
        script.Then(std::move(answer));
        if (saveFollows) {
            script.Then(Cancel());
        }
        script.Run([&] { form.Open1->trigger(); });
        EXPECT_EQ(script.unexpected(), QStringList{});
        return script.seen().empty() ? QString() : script.seen()[0].directory;
    };
    EXPECT_EQ(startsIn(form_, ChooseFile(Q(logs + "/Day2.csv")), true), Q(documents));
    EXPECT_EQ(startsIn(form_, Cancel(), false), Q(logs));
    {
        TMainForm nextSession;
        nextSession.show();
        EXPECT_EQ(startsIn(nextSession, Cancel(), false), Q(logs));
    }
    std::filesystem::remove_all(logs);
    EXPECT_EQ(startsIn(form_, Cancel(), false), Q(documents));
}

}  // namespace
}  // namespace tolvex::ui
