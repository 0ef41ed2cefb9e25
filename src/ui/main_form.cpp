#include "main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "about_box.h"
#include "file_dialogs.h"
#include "file_manager.h"
#include "form_font.h"
#include "message_box.h"
#include "path_label.h"
#include "window_settings.h"

namespace tolvex::ui {

namespace {

// The client area the window has at least, below its menu bar.
constexpr QSize kClientArea{window::kClientWidth, window::kClientHeight};
using window::kStatusTop;
constexpr int kStatusHeight = window::kStatusLineHeight;
constexpr int kMargin = 8;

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
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
// A button's caption, "&" before its access key.
QString CaptionOf(window::Control control) {
    return Text(window::WordsOf(control).caption);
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

// The platform's keys for quitting; where the platform has none (it leaves closing a window
// to the window manager's Alt+F4), Ctrl+Q, which the Linux desktops use.
QList<QKeySequence> QuitKeys() {
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (keys.isEmpty()) {
        keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    }
    return keys;
}

// Lays the window out again whenever its client area changes size.
class ClientArea : public QWidget {
  public:
    ClientArea(QWidget* parent, std::function<void()> layOut)
        : QWidget(parent), layOut_(std::move(layOut)) {}

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        layOut_();
    }

  private:
    std::function<void()> layOut_;
};

}  // namespace

// The data folder, in the program's settings, as the file layer names it.
class TMainForm::Settings : public window::SettingsStore {
  public:
    std::string DataFolder() override { return PathBytes(RememberedDataFolder()); }
    void SetDataFolder(const std::string& folder) override { RememberDataFolder(PathText(folder)); }
};

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      folderOpener_(ShowFileInFolder),
      settings_(std::make_unique<Settings>()),
      logic_(*this, *settings_, ApplicationTitle().toStdString()) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    setFont(FormFont(QStringLiteral("Tahoma"), 11));
    CreateMenus();
    CreateControls();
    CreateFileDialogs();
    // A data file dropped on the window is repaired as one chosen in the open dialog.
    setAcceptDrops(true);

    // The client area is 463 by 109 below the menu bar, and never smaller: the count and the
    // line below the controls are never cut.
    centralWidget()->setMinimumSize(kClientArea);
    resize(kClientArea.width(), kClientArea.height() + MainMenu1->sizeHint().height());
    // Where the user last left it, and how large, when it still fits a screen.
    if (const QByteArray geometry = RememberedWindowGeometry(objectName()); !geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
    StartButton->setFocus();

    connect(Open1, &QAction::triggered, this, &TMainForm::Open1Click);
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
    connect(StartButton, &QPushButton::clicked, this, &TMainForm::StartButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TMainForm::CancelButtonClick);
    connect(OpenFolderButton, &QPushButton::clicked, this, &TMainForm::OpenFolderButtonClick);
    connect(AnotherPlaceButton, &QPushButton::clicked, this, &TMainForm::AnotherPlaceButtonClick);
}

TMainForm::~TMainForm() = default;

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
    auto* client = new ClientArea(this, [this] { LayOut(); });
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    StartButton = new QPushButton(CaptionOf(window::Control::StartButton), client);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setGeometry(8, 48, 75, 25);
    // The default button: Enter presses it where it has the focus, as Space does.
    StartButton->setDefault(true);
    StartButton->setAutoDefault(true);

    CancelButton = new QPushButton(CaptionOf(window::Control::CancelButton), client);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(StartButton->geometry());
    // Esc, or Space where it has the focus; never Enter, which the save dialog was just
    // accepted with.
    CancelButton->setAutoDefault(false);
    CancelButton->setShortcut(Qt::Key_Escape);
    CancelButton->hide();

    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(FormFont(QStringLiteral("Tahoma"), 19));
    Label1->move(128, 16);
    Label1->setFixedSize(6, 23);
    // A count is never markup: spares the rich-text test on every redraw.
    Label1->setTextFormat(Qt::PlainText);
    Label1->hide();

    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1000);
    // The line below says the share and the time left in words.
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    OpenFolderButton = new QPushButton(CaptionOf(window::Control::OpenFolder), client);
    OpenFolderButton->setObjectName(QStringLiteral("OpenFolderButton"));
    OpenFolderButton->setAutoDefault(false);
    OpenFolderButton->hide();

    AnotherPlaceButton = new QPushButton(CaptionOf(window::Control::AnotherPlace), client);
    AnotherPlaceButton->setObjectName(QStringLiteral("AnotherPlaceButton"));
    AnotherPlaceButton->setAutoDefault(false);
    AnotherPlaceButton->hide();

    StatusLabel = new TPathLabel(client);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));

    DetailsLabel = new QLabel(client);
    DetailsLabel->setObjectName(QStringLiteral("DetailsLabel"));
    DetailsLabel->setTextFormat(Qt::PlainText);
    DetailsLabel->setWordWrap(true);
    DetailsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DetailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DetailsLabel->setFocusPolicy(Qt::NoFocus);

    // Start first, then what a run and its end add, in the order they stand.
    setTabOrder(StartButton, CancelButton);
    setTabOrder(CancelButton, AnotherPlaceButton);
    setTabOrder(AnotherPlaceButton, OpenFolderButton);
    setTabOrder(OpenFolderButton, StatusLabel);
    setTabOrder(StatusLabel, DetailsLabel);
    NameControls();
    LayOut();
}

// A button's name is its caption without the access key's mark; the other controls get theirs
// here, and every control a description.
void TMainForm::NameControls() {
    using window::Control;
    for (Control control :
         {Control::StartButton, Control::CancelButton, Control::Commands, Control::Count,
          Control::ProgressBar, Control::OpenFolder, Control::AnotherPlace}) {
        const window::ControlWords words = window::WordsOf(control);
        QWidget* widget = WidgetOf(control);
        // The count's name is the count itself (SetCount).
        if (control != Control::Count) {
            widget->setAccessibleName(Text(words.name));
        }
        widget->setAccessibleDescription(Text(words.description));
    }
    StatusLabel->setAccessibleDescription(Text(window::kStatusDescription));
    DetailsLabel->setAccessibleDescription(Text(window::kDetailsDescription));
}

void TMainForm::LayOut() {
    const int width = std::max(centralWidget()->width(), kClientArea.width());
    const int right = width - kMargin;
    // Beside the count, under it, to the window's right edge.
    ProgressBar1->setGeometry(128, 50, right - 128, 21);
    const int folderWidth = std::max(90, OpenFolderButton->sizeHint().width());
    OpenFolderButton->setGeometry(right - folderWidth, 48, folderWidth, 25);
    // Left of Open folder, which shows with it after a full disk.
    const int placeWidth = AnotherPlaceButton->sizeHint().width();
    AnotherPlaceButton->setGeometry(right - folderWidth - kMargin - placeWidth, 48, placeWidth, 25);
    // The line below the controls wraps rather than cut what it says: as tall as its lines.
    const int lineWidth = right - kMargin;
    const int statusHeight = std::max(kStatusHeight, StatusLabel->HeightFor(lineWidth));
    StatusLabel->setGeometry(kMargin, kStatusTop, lineWidth, statusHeight);
    const int detailsHeight =
        DetailsLabel->text().isEmpty() ? 0 : DetailsLabel->heightForWidth(lineWidth);
    DetailsLabel->setGeometry(kMargin, kStatusTop + statusHeight, lineWidth, detailsHeight);
}

void TMainForm::FitResultArea() {
    LayOut();
    const int needed =
        std::max(DetailsLabel->geometry().bottom() + 1 + kMargin, kClientArea.height());
    const int missing = needed - centralWidget()->height();
    if (missing <= 0) {
        return;
    }
    // Grown downwards only, and no further than the screen's available area.
    QRect frame = frameGeometry();
    int grow = missing;
    if (const QScreen* shown = screen()) {
        grow = std::min(grow, shown->availableGeometry().bottom() - frame.bottom());
    }
    if (grow > 0) {
        resize(width(), height() + grow);
    }
}

void TMainForm::CreateFileDialogs() {
    OpenDialog1 = MakeFileDialog(this, "OpenDialog1", Text(std::string(window::kOpenDialogTitle)));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed that names no file is refused in the dialog, which stays open for another.
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);

    SaveDialog1 = MakeFileDialog(this, "SaveDialog1", Text(std::string(window::kSaveDialogTitle)));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(Text(std::string(window::kSaveFilterName)) + QStringLiteral(" (") +
                               Text(std::string(window::kSaveFilterPattern)) + QStringLiteral(")"));
    SaveDialog1->setDefaultSuffix(Text(std::string(window::kSaveDefaultExtension)));
}

void TMainForm::Open1Click() {
    logic_.RepairCommand();
}

void TMainForm::StartButtonClick() {
    Open1Click();
}

void TMainForm::CancelButtonClick() {
    logic_.CancelRun();
}

void TMainForm::OpenFolderButtonClick() {
    logic_.OpenFolder();
}

void TMainForm::AnotherPlaceButtonClick() {
    logic_.ChooseAnotherPlace();
}

void TMainForm::Exit1Click() {
    RememberGeometry();
    QApplication::quit();
}

void TMainForm::About1Click() {
    if (aboutBox_ != nullptr) {
        aboutBox_->exec();
        reclaimKeyboard_ = true;
        Focus(window::Control::StartButton);
    }
}

void TMainForm::RepairFile(const QString& dataFile) {
    logic_.RepairDataFile(PathBytes(dataFile));
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        logic_.Shown();
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!logic_.Busy() && !DroppedDataFile(*event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString dataFile = DroppedDataFile(*event->mimeData());
    if (logic_.Busy() || dataFile.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    // The command runs once the drop is over: its dialogs must not keep the program the file
    // came from waiting for the drop to end.
    QTimer::singleShot(0, this, [this, dataFile] { RepairFile(dataFile); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!logic_.CloseRequested()) {
        event->ignore();
        return;
    }
    RememberGeometry();
    QMainWindow::closeEvent(event);
}

void TMainForm::RememberGeometry() {
    RememberWindowGeometry(objectName(), saveGeometry());
}

// ---- The face.

std::optional<std::string> TMainForm::ChooseFile(const window::FileDialogRequest& request) {
    const bool open = request.kind == window::FileDialogRequest::Kind::Open;
    QFileDialog& dialog = open ? *OpenDialog1 : *SaveDialog1;
    dialog.setWindowTitle(Text(request.title));
    if (open) {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    dialog.setDirectory(request.folder.empty() ? QDir::homePath() : PathText(request.folder));
    if (!request.proposal.empty()) {
        dialog.selectFile(PathText(request.proposal));
    } else if (!open) {
        // selectFile() ignores an empty name and would leave the last run's proposal standing.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            name->clear();
        }
    }
    const bool chosen =
        RunFileDialog(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    reclaimKeyboard_ = true;
    if (!chosen) {
        return std::nullopt;
    }
    return PathBytes(dialog.selectedFiles().constFirst());
}

void TMainForm::ShowBox(window::BoxKind kind, const std::string& caption, const std::string& text) {
    ShowMessageBox(this, kind, Text(caption), Text(text));
    reclaimKeyboard_ = true;
}

bool TMainForm::ShowBoxWithChoice(window::BoxKind kind, const std::string& caption,
                                  const std::string& text, const std::string& choice) {
    const bool chosen =
        ShowMessageBoxWithChoice(this, kind, Text(caption), Text(text), Text(choice));
    reclaimKeyboard_ = true;
    return chosen;
}

bool TMainForm::AskYesNo(const std::string& caption, const std::string& text) {
    const bool yes = ui::AskYesNo(this, Text(caption), Text(text), &question_);
    reclaimKeyboard_ = true;
    return yes;
}

void TMainForm::UpdateQuestion(const std::string& text) {
    if (question_ != nullptr) {
        question_->SayInstead(Text(text));
    }
}

void TMainForm::SetCount(const std::string& caption) {
    const QString text = QString::fromLatin1(caption);
    if (text == Label1->text()) {
        return;
    }
    Label1->setText(text);
    // Sized to its caption, at a fixed size, so that a caption change asks no layout of the
    // window.
    Label1->setFixedSize(text.isEmpty() ? QSize(6, 23) : Label1->sizeHint());
    // Screen readers are told the count at the rate it is drawn: a label with a name of its
    // own announces nothing when its caption changes, which would otherwise happen every row.
    Label1->setAccessibleName(text);
    // Drawn at once, as the count rises.
    if (Label1->isVisible()) {
        Label1->repaint();
    }
}

void TMainForm::SetStatus(const window::PathLine& line) {
    StatusLabel->ShowLine(Text(line.before), PathText(line.path), Text(line.after));
    // As many lines as it needs, the window growing to show them.
    FitResultArea();
}

void TMainForm::SetDetails(const std::string& text) {
    DetailsLabel->setText(Text(text));
    // Tab reaches the lines, to select and copy them, when there are any.
    DetailsLabel->setFocusPolicy(text.empty() ? Qt::NoFocus : Qt::StrongFocus);
    FitResultArea();
}

void TMainForm::SetProgress(std::optional<int> thousandths) {
    if (thousandths) {
        ProgressBar1->setRange(0, 1000);
        ProgressBar1->setValue(*thousandths);
    } else {
        // Busy for a while that cannot be measured.
        ProgressBar1->setRange(0, 0);
    }
}

QWidget* TMainForm::WidgetOf(window::Control control) const {
    switch (control) {
        case window::Control::StartButton:
            return StartButton;
        case window::Control::CancelButton:
            return CancelButton;
        case window::Control::Commands:
            return MainMenu1;
        case window::Control::Count:
            return Label1;
        case window::Control::ProgressBar:
            return ProgressBar1;
        case window::Control::OpenFolder:
            return OpenFolderButton;
        case window::Control::AnotherPlace:
            return AnotherPlaceButton;
    }
    return nullptr;
}

void TMainForm::SetVisible(window::Control control, bool visible) {
    WidgetOf(control)->setVisible(visible);
    if (control == window::Control::Count && visible) {
        // The count is on the screen before anything else happens.
        Label1->repaint();
    }
}

void TMainForm::SetEnabled(window::Control control, bool enabled) {
    WidgetOf(control)->setEnabled(enabled);
    if (control == window::Control::Commands) {
        // Shortcuts go with their actions: a key meant for a run is dropped, not queued.
        for (QAction* action : {Open1, Exit1, About1}) {
            action->setEnabled(enabled);
        }
    }
}

void TMainForm::Focus(window::Control control) {
    // After a dialog some window managers give the keyboard to no window at all.
    if (reclaimKeyboard_ || QGuiApplication::applicationState() == Qt::ApplicationActive) {
        activateWindow();
    }
    reclaimKeyboard_ = false;
    QWidget* widget = WidgetOf(control);
    if (widget->isVisible() && widget->isEnabled()) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    // The focus frame is drawn from the start, not only once Tab has been pressed: a keyboard
    // user sees where Enter and Space go.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TMainForm::Post(std::function<void()> work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool TMainForm::ShowInFolder(const std::string& path) {
    return folderOpener_ && folderOpener_(PathText(path));
}

void TMainForm::CopyToClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(PathText(text));
}

void TMainForm::CloseWindow() {
    close();
}

std::string TMainForm::DocumentsFolder() {
    return PathBytes(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

}  // namespace tolvex::ui
