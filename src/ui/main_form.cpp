#include "main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "about_box.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/output_name.h"
#include "engine/repair_run.h"
#include "engine/repair_session.h"
#include "file_dialogs.h"
#include "form_font.h"
#include "message_box.h"
#include "path_label.h"
#include "repair_thread.h"
#include "window_settings.h"

namespace tolvex::ui {

namespace {

// Paths travel to the engine as the file layer takes them: the system's bytes on POSIX systems,
// which QFile converts from and to the names Qt shows, and UTF-8 on Windows, whose names the
// layer turns into UTF-16 itself (QFile's 8-bit names there are the local code page).
std::string PathBytes(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}
QString PathText(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(path.c_str());
#endif
}

// Where the open dialog starts: the folder of the last data file, remembered across sessions,
// else the user's documents, else the home folder. (Left to itself, the dialog would start
// wherever the program was started, "/" from a desktop menu.)
QString FolderToOpenIn() {
    for (const QString& folder : {RememberedDataFolder(), QStandardPaths::writableLocation(
                                                              QStandardPaths::DocumentsLocation)}) {
        if (!folder.isEmpty() && QDir(folder).exists()) {
            return folder;
        }
    }
    return QDir::homePath();
}

// The data file a drop brings: one local file that is not a folder; nothing for anything else
// (several files, a folder, a web address, text).
QString DroppedDataFile(const QMimeData& dropped) {
    const QList<QUrl> urls = dropped.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile()) {
        return {};
    }
    const QString path = urls.constFirst().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

// The name proposed for the copy: NAME.repaired.csv, as tolvex-repair names a batch's copies.
// Proposing NAME alone let the default suffix turn it back into the data file's own name, so
// accepting the proposal always ended in "Cannot create". A name without ".csv" gets no
// proposal: NAME would then be the whole name, extension and all.
QString ProposedCopyName(const std::string& dataPath) {
    const std::string name = ProposedOutputName(dataPath);
    return name.empty() ? QString() : PathText(name + ".repaired.csv");
}

// The platform's keys for quitting; where the platform has none (it leaves closing a window
// to the window manager's Alt+F4), Ctrl+Q, which the Linux desktops use.
QList<QKeySequence> QuitKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty()) {
        keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }
    return keys;
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    setFont(FormFont(QStringLiteral("Tahoma"), 11));
    CreateMenus();
    CreateControls();
    CreateFileDialogs();
    // A data file dropped on the window is repaired as one chosen in the open dialog.
    setAcceptDrops(true);

    // The client area is 463 by 109 below the menu bar.
    resize(463, 109 + MainMenu1->sizeHint().height());
    StartButton->setFocus();

    connect(Open1, &QAction::triggered, this, &TMainForm::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);
}

void TMainForm::CreateMenus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar belongs to the window, never to a desktop-wide menu, like the window itself.
    MainMenu1->setNativeMenuBar(false);
    setMenuBar(MainMenu1);

    // Alt and the underlined letter open a menu or choose an item; the shortcuts are the
    // platform's own keys for opening a file and quitting, and F1 for help.
    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = File1->addAction(QStringLiteral("&Open"));
    Open1->setObjectName(QStringLiteral("Open1"));
    Open1->setShortcut(QKeySequence::Open);
    Exit1 = File1->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcuts(QuitKeys());
    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("&About"));
    About1->setObjectName(QStringLiteral("About1"));
    About1->setShortcut(Qt::Key_F1);
}

void TMainForm::CreateControls() {
    // The client area, below the menu bar, in the face colour of buttons.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    StartButton = new QPushButton(QStringLiteral("Start"), client);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setGeometry(8, 48, 75, 25);

    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(FormFont(QStringLiteral("Tahoma"), 19));
    Label1->move(128, 16);
    Label1->setFixedSize(6, 23);
    // A count is never markup: spares the rich-text test on every redraw.
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();

    // Where the last copy went, on a line of its own below the other controls.
    CopyPathLabel = new TPathLabel(client);
    CopyPathLabel->setObjectName(QStringLiteral("CopyPathLabel"));
    CopyPathLabel->setGeometry(8, 84, 447, 17);
}

void TMainForm::CreateFileDialogs() {
    OpenDialog1 =
        MakeFileDialog(this, "OpenDialog1", QStringLiteral("Select a file to be repaired"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // Any name may be typed, as in the original: one that cannot be opened is reported.
    OpenDialog1->setFileMode(QFileDialog::AnyFile);

    SaveDialog1 = MakeFileDialog(this, "SaveDialog1", QStringLiteral("Save Repaired File to"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(QStringLiteral("Repaired Tolvex files (*.repaired.csv)"));
    SaveDialog1->setDefaultSuffix(QStringLiteral("csv"));
}

TMainForm::~TMainForm() = default;

void TMainForm::StartButtonClick() {
    Open1Click();
}

void TMainForm::Exit1Click() {
    QApplication::quit();
}

void TMainForm::About1Click() {
    if (aboutBox_ != nullptr) {
        aboutBox_->exec();
    }
}

void TMainForm::ShowCount(std::int64_t count) {
    // "%6.0d Points repaired": the count right-aligned in six characters.
    std::string caption;
    AppendInteger(caption, count, 6, 0);
    caption += " Points repaired";
    const QString text = QString::fromLatin1(caption);
    if (text == Label1->text()) {
        return;
    }
    Label1->setText(text);
    // A fixed size, so that a caption change asks no layout of the window.
    Label1->setFixedSize(Label1->sizeHint());
    // Screen readers are told the count at the rate it is drawn: a label with a name of its
    // own announces nothing when its caption changes, which would otherwise happen every row.
    Label1->setAccessibleName(text);
}

void TMainForm::SetRunning(bool running) {
    running_ = running;
    // Input meant for a run is refused rather than queued: a click on a disabled control is
    // dropped, where one made while the window was not reading its events was replayed after
    // the run. Shortcuts go with their actions.
    StartButton->setEnabled(!running);
    MainMenu1->setEnabled(!running);
    for (QAction* action : {Open1, Exit1, About1}) {
        action->setEnabled(!running);
    }
}

void TMainForm::Open1Click() {
    RunCommand([this] { RunRepairCommand(); });
}

void TMainForm::RepairFile(const QString& dataFile) {
    RunCommand([this, dataFile] { RepairDataFile(dataFile); });
}

void TMainForm::RunCommand(const std::function<void()>& command) {
    // One command at a time: a file dropped or given while another is in its dialogs or its
    // run is not taken.
    if (busy_) {
        return;
    }
    busy_ = true;
    // Qt does not carry exceptions through its event loop, so the command reports its own
    // errors. By the time one arrives here both files have been closed.
    try {
        command();
    } catch (const std::exception& error) {
        ReportError(this, error.what());
    }
    busy_ = false;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

void TMainForm::RunRepairCommand() {
    const QString dataPath = AskForDataFile();
    if (!dataPath.isEmpty()) {
        RepairDataFile(dataPath);
    }
}

QString TMainForm::AskForDataFile() {
    OpenDialog1->setDirectory(FolderToOpenIn());
    if (RunFileDialog(*OpenDialog1) != QDialog::Accepted ||
        OpenDialog1->selectedFiles().isEmpty()) {
        return {};
    }
    return OpenDialog1->selectedFiles().constFirst();
}

void TMainForm::RepairDataFile(const QString& dataFile) {
    const QFileInfo dataInfo(dataFile);
    if (dataInfo.absoluteDir().exists()) {
        RememberDataFolder(dataInfo.absolutePath());
    }
    const std::string dataPath = PathBytes(dataInfo.absoluteFilePath());
    std::optional<RepairSession> session;
    try {
        session.emplace(RepairSession::OpenDataFile(dataPath));
    } catch (const IoFailure& failure) {
        ForgetLastRun();
        ShowInformation(this, QStringLiteral("Cannot open %1: %2")
                                  .arg(PathText(dataPath), QString::fromStdString(failure.what())));
        return;
    }

    const QString outputPath = AskForCopyName(dataPath);
    if (outputPath.isEmpty()) {
        return;  // the session closes the data file
    }
    ForgetLastRun();
    try {
        // The save dialog has asked before replacing a file. The data file itself, under any
        // name, is refused before anything is written.
        session->CreateCopy(PathBytes(outputPath), ExistingOutput::Replace);
    } catch (const CannotCreate& failure) {
        session.reset();
        ShowWarning(this, QString::fromStdString(failure.what()));
        return;
    }

    const QString copyPath = PathText(session->CopyPath());
    Damage damage;
    const RepairOutcome outcome = RunInBackground(std::move(*session), damage);
    if (outcome == RepairOutcome::Completed) {
        CopyPathLabel->ShowPath(
            QStringLiteral("Saved to "), copyPath,
            damage.Any() ? QString::fromStdString(DamageText(damage)) : QString());
    } else {
        ShowWarning(this, QString::fromStdString(std::string(RefusalMessage(outcome))));
    }
}

QString TMainForm::AskForCopyName(const std::string& dataPath) {
    SaveDialog1->setDirectory(PathText(FolderOf(dataPath)));
    const QString proposal = ProposedCopyName(dataPath);
    if (proposal.isEmpty()) {
        // selectFile() ignores an empty name and would leave the last run's proposal standing.
        if (auto* name = SaveDialog1->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->clear();
        }
    } else {
        SaveDialog1->selectFile(proposal);
    }
    if (RunFileDialog(*SaveDialog1) != QDialog::Accepted ||
        SaveDialog1->selectedFiles().isEmpty()) {
        return {};
    }
    return SaveDialog1->selectedFiles().constFirst();
}

void TMainForm::ForgetLastRun() {
    Label1->clear();
    Label1->hide();
    CopyPathLabel->Clear();
}

RepairOutcome TMainForm::RunInBackground(RepairSession session, Damage& damage) {
    TRepairThread run(std::move(session));
    // Receives the run's signals; whatever is still queued for it goes with it.
    QObject receiver;
    connect(&run, &TRepairThread::RunStarted, &receiver, [this] { StartButton->hide(); });
    connect(&run, &TRepairThread::FirstRowRead, &receiver, [this] {
        ShowCount(1);
        Label1->show();
        // Drawn now, before the next redraw can raise the count: the user sees it start at 1.
        Label1->repaint();
    });
    // The count is drawn at most about sixty times a second, from the number the run publishes.
    QTimer redraw;
    redraw.setInterval(kCountRedrawInterval);
    connect(&redraw, &QTimer::timeout, &receiver, [this, &run] {
        if (Label1->isVisible()) {
            ShowCount(run.RowsRead());
        }
    });
    QEventLoop loop;
    connect(&run, &TRepairThread::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    // After an error the rows written before it are kept, under the chosen name, as a copy of
    // their own; the session has closed both files before the error arrives here.
    run.Start(AfterError::KeepRowsWritten);
    SetRunning(true);
    redraw.start();
    // The window keeps painting and moving meanwhile. The loop also ends early when the
    // application quits; the run is waited for all the same, so the copy is never cut short.
    loop.exec();
    run.Wait();
    redraw.stop();
    ShowEndOfRun(run);
    damage = run.DamageDone();
    return run.Outcome();
}

void TMainForm::ShowEndOfRun(TRepairThread& run) {
    if (run.RowsStarted()) {
        ShowCount(run.RowsRead());
        Label1->show();
        // The final count is on the screen before any message about the run.
        Label1->repaint();
    }
    StartButton->show();
    SetRunning(false);
    // Hiding Start during the run took the keyboard from it.
    if (focusWidget() == nullptr) {
        StartButton->setFocus();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!busy_ && !DroppedDataFile(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString dataFile = DroppedDataFile(*event->mimeData());
    if (busy_ || dataFile.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The command runs once the drop is over: its dialogs must not keep the program the file
    // came from waiting for the drop to end.
    QTimer::singleShot(0, this, [this, dataFile] { RepairFile(dataFile); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // There is no cancel: a run ends by itself, and then the window closes.
    if (running_) {
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tolvex::ui
