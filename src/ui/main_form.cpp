#include "main_form.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <chrono>
#include <optional>
#include <string>

#include "about_box.h"
#include "engine/errors.h"
#include "engine/format.h"
#include "engine/output_name.h"
#include "engine/repair_run.h"
#include "engine/repair_session.h"
#include "form_font.h"
#include "message_box.h"

namespace tolvex::ui {

namespace {

// Paths travel as the system's bytes; QFile converts them from and to the names Qt shows.
std::string PathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString PathText(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QLatin1String(name));
    // Qt's own dialog rather than the desktop's, so the window looks and behaves the same
    // everywhere; it is resizable and has no read-only check box.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

// The name proposed for the copy: NAME.repaired.csv, as tolvex-repair names a batch's copies.
// Proposing NAME alone let the default suffix turn it back into the data file's own name, so
// accepting the proposal always ended in "Cannot create". A name without ".csv" gets no
// proposal: NAME would then be the whole name, extension and all.
QString ProposedCopyName(const std::string& dataPath) {
    const std::string name = ProposedOutputName(dataPath);
    return name.empty() ? QString() : PathText(name + ".repaired.csv");
}

}  // namespace

// Shows a run's progress. The caption follows every row, but drawing it takes longer than
// repairing a row, so the label is repainted at most about sixty times a second, and always at
// the end: the user sees the same rising count and the final figure. The message loop is not
// serviced meanwhile (no processEvents), so no second command can start inside this one; and
// since nothing could draw the updates a caption change asks for, the label takes none while
// the run lasts (setting a caption then costs a fraction of a row's repair).
class TMainForm::Progress : public RepairProgress {
  public:
    explicit Progress(TMainForm& form) : form_(form) {}
    // However the run ends, the label takes its updates again.
    ~Progress() override { form_.Label1->setUpdatesEnabled(true); }

    void RunStarted() override { form_.StartButton->hide(); }
    void RowsStarted() override {
        form_.Label1->setUpdatesEnabled(false);
        form_.Label1->show();
    }
    void RowRead(std::int64_t count) override {
        // "%6.0d Points repaired", built in a buffer that lives as long as the run.
        caption_.clear();
        AppendInteger(caption_, count, 6, 0);
        caption_ += " Points repaired";
        form_.Label1->setText(QString::fromLatin1(caption_));
        // The clock is read every few dozen rows, well under a millisecond apart.
        if (count % kRowsPerClockRead != 1) {
            return;
        }
        auto now = Clock::now();
        if (!painted_ || now - lastPaint_ >= kRepaintInterval) {
            form_.RepaintLabel();
            lastPaint_ = now;
            painted_ = true;
        }
    }
    void RunFinished() override {
        form_.StartButton->show();
        form_.RepaintLabel();
    }

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kRepaintInterval = std::chrono::microseconds(1000000 / 60);
    static constexpr std::int64_t kRowsPerClockRead = 64;

    TMainForm& form_;
    std::string caption_;
    bool painted_ = false;
    Clock::time_point lastPaint_;
};

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    setFont(FormFont(QStringLiteral("Tahoma"), 11));

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The menu bar belongs to the window, never to a desktop-wide menu, like the window itself.
    MainMenu1->setNativeMenuBar(false);
    setMenuBar(MainMenu1);

    File1 = MainMenu1->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    Open1 = File1->addAction(QStringLiteral("Open"));
    Open1->setObjectName(QStringLiteral("Open1"));
    Exit1 = File1->addAction(QStringLiteral("Exit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = Help1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));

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
    // A count is never markup: spares the rich-text test on every row.
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();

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

    // The client area is 463 by 109 below the menu bar.
    resize(463, 109 + MainMenu1->sizeHint().height());
    StartButton->setFocus();

    connect(Open1, &QAction::triggered, this, &TMainForm::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);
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

void TMainForm::RepaintLabel() {
    // A fixed size, so that a caption change asks no layout of the window.
    Label1->setFixedSize(Label1->sizeHint());
    // Screen readers are told the count at the rate it is drawn: a label with a name of its
    // own announces nothing when its caption changes, which would otherwise happen every row.
    Label1->setAccessibleName(Label1->text());
    const bool updates = Label1->updatesEnabled();
    Label1->setUpdatesEnabled(true);
    Label1->repaint();
    Label1->setUpdatesEnabled(updates);
}

void TMainForm::Open1Click() {
    // Qt does not carry exceptions through its event loop, so the command reports its own
    // errors. By the time one arrives here both files have been closed.
    try {
        RunRepairCommand();
    } catch (const std::exception& error) {
        StartButton->show();
        if (Label1->isVisible()) {
            RepaintLabel();
        }
        ReportError(this, error.what());
    }
}

void TMainForm::RunRepairCommand() {
    if (OpenDialog1->exec() != QDialog::Accepted || OpenDialog1->selectedFiles().isEmpty()) {
        return;
    }
    const std::string dataPath = PathBytes(OpenDialog1->selectedFiles().constFirst());

    std::optional<RepairSession> session;
    try {
        session.emplace(RepairSession::OpenDataFile(dataPath));
    } catch (const IoFailure& failure) {
        ShowInformation(this, QStringLiteral("Cannot open %1: %2")
                                  .arg(PathText(dataPath), QString::fromStdString(failure.what())));
        return;
    }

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
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
        return;  // the session closes the data file
    }
    const std::string outputPath = PathBytes(SaveDialog1->selectedFiles().constFirst());

    try {
        // The save dialog has asked before replacing a file. The data file itself, under any
        // name, is refused before anything is written.
        session->CreateCopy(outputPath, ExistingOutput::Replace);
    } catch (const CannotCreate& failure) {
        session.reset();
        ShowWarning(this, QString::fromStdString(failure.what()));
        return;
    }

    // After an error the rows written before it are kept, under the chosen name, as a copy of
    // their own; the session has closed both files before the error arrives here.
    Progress progress(*this);
    const RepairOutcome outcome = session->Run(progress, AfterError::KeepRowsWritten);
    if (outcome != RepairOutcome::Completed) {
        ShowWarning(this, QString::fromStdString(std::string(RefusalMessage(outcome))));
    }
}

}  // namespace tolvex::ui
