#include "about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include "form_font.h"
#include "version.h"
#include "window_placement.h"

namespace tolvex::ui {

namespace {

// The labels size themselves to their captions, but never below the size they were laid out
// with: the fonts that stand in for a missing family are often wider, and a caption is never
// cut.
void FitToCaption(QLabel& label) {
    if (!label.wordWrap()) {
        label.resize(label.size().expandedTo(label.sizeHint()));
    }
}

// The labels' text starts at this distance from the panel's edge, whatever their place: two of
// them stand two pixels further left than the others, and their text is indented by as much, so
// that the four lines start in one column.
constexpr int kTextColumn = 10;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                  bool wrapsWords = false) {
    auto* label = new QLabel(caption, parent);
    label->setIndent(kTextColumn - geometry.x());
    label->setObjectName(QLatin1String(name));
    label->setFont(FormFont(QStringLiteral("MS Sans Serif"), 18));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setGeometry(geometry);
    label->setWordWrap(wrapsWords);
    FitToCaption(*label);
    return label;
}

}  // namespace

std::optional<std::string> StoredBuildNumber() {
    return std::string(TOLVEX_VERSION);
}

TAboutBox::TAboutBox(QWidget* parent, BuildNumberSource readBuildNumber)
    // A fixed dialog frame with a title and no minimise or maximise button.
    // The close button is asked for, though it closes the box only as OK does: asked for
    // nothing, X11 window managers are told no decorations at all and then draw their own
    // default buttons, minimise and maximise included, and keep their close button anyway.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setFont(FormFont(QStringLiteral("MS Sans Serif"), 11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setModal(true);
    setFixedSize(385, 186);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setGeometry(8, 8, 369, 137);

    ProductName = MakeLabel(Panel1, "ProductName", QStringLiteral("Tolvex Data Recovery app"),
                            QRect(10, 10, 207, 24));
    Version = MakeLabel(Panel1, "Version", QStringLiteral("Build ?.??"), QRect(10, 44, 82, 24));
    Copyright =
        MakeLabel(Panel1, "Copyright", QStringLiteral("Copyright \u00A9 2026 Tolvex Instruments"),
                  QRect(8, 74, 313, 24));
    Comments = MakeLabel(Panel1, "Comments", QStringLiteral("Bergen, Norway"),
                         QRect(8, 104, 151, 24), true);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(160, 151, 65, 33);
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    FormCreate(readBuildNumber);
}

void TAboutBox::FormCreate(const BuildNumberSource& readBuildNumber) {
    std::optional<std::string> build = readBuildNumber ? readBuildNumber() : std::nullopt;
    if (build) {
        Version->setText(QStringLiteral("Build ") + QString::fromStdString(*build));
        FitToCaption(*Version);
    }
}

void TAboutBox::OKButtonClick() {
    accept();
}

void TAboutBox::reject() {
    OKButtonClick();
}

void TAboutBox::showEvent(QShowEvent* event) {
    // Centred on the main window; at start-up, before the main window is shown, on the screen.
    // Centred on a window near the screen's edge, the box would stand over that edge, its title
    // bar out of reach: it stays within the screen's available area instead.
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->isVisible()) {
        CentreOnWindow(*this, *owner);
    } else {
        CentreOnScreen(*this);
    }
    KeepWithinScreen(*this);
    OKButton->setFocus();
    QDialog::showEvent(event);
}

}  // namespace tolvex::ui
