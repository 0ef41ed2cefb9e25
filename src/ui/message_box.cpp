#include "message_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "window_placement.h"

namespace tolvex::ui {

namespace {

QMessageBox::Icon IconOf(window::BoxKind kind) {
    switch (kind) {
        case window::BoxKind::Warning:
            return QMessageBox::Warning;
        case window::BoxKind::Information:
            return QMessageBox::Information;
        case window::BoxKind::Error:
            return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// What the title bar needs besides the caption: its buttons and margins, as the window
// managers draw them at the usual sizes.
constexpr int kTitleBarExtra = 120;

}  // namespace

TMessageBox::TMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text, QMessageBox::StandardButtons buttons)
    : QMessageBox(icon, caption, text, buttons, parent) {
    setTextFormat(Qt::PlainText);
    if (buttons.testFlag(QMessageBox::No)) {
        // Answering a question by reflex keeps what is going on.
        setDefaultButton(QMessageBox::No);
        setEscapeButton(QMessageBox::No);
    } else {
        // The only button is both the default and the escape button: Enter and Esc press OK.
        setDefaultButton(QMessageBox::Ok);
        setEscapeButton(QMessageBox::Ok);
    }
}

void TMessageBox::SayInstead(const QString& text) {
    setText(text);
    if (isVisible()) {
        FitText();
        CentreOnScreen(*this);
    }
}

void TMessageBox::showEvent(QShowEvent* event) {
    // QMessageBox sizes itself here by its own rules; the width is then set again below.
    QMessageBox::showEvent(event);
    FitText();
    CentreOnScreen(*this);
}

bool TMessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // QMessageBox answers a layout request by sizing itself again by its own rules, narrower,
    // after the box has been fitted and centred: the fitted size is put back, centred again.
    if (event->type() == QEvent::LayoutRequest && isVisible() && fitted_.isValid() &&
        size() != fitted_) {
        setFixedSize(fitted_);
        CentreOnScreen(*this);
    }
    return handled;
}

void TMessageBox::FitText() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* screen = QGuiApplication::primaryScreen();
    if (label == nullptr || screen == nullptr) {
        return;
    }
    const int screenWidth = screen->geometry().width();
    const QFontMetrics metrics = label->fontMetrics();
    // Words are never cut: a single word wider than half the screen (a long path) widens the
    // text to its own width, up to the whole screen.
    int widestWord = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        }
    }
    const int limit = std::min(std::max(screenWidth / 2, widestWord), screenWidth);

    label->setWordWrap(false);
    label->setMinimumSize(0, 0);
    label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int natural = label->sizeHint().width();
    if (natural > limit) {
        label->setWordWrap(true);
        label->setFixedSize(limit, label->heightForWidth(limit));
    } else {
        label->setFixedSize(label->sizeHint());
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    QSize size = layout()->totalSizeHint();
    // The caption is read whole: a box narrower than its title bar needs would cut it ("To…er").
    const int captionWidth =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) +
        kTitleBarExtra;
    size.setWidth(std::min(std::max(size.width(), captionWidth), screenWidth));
    fitted_ = size;
    setFixedSize(size);
}

void ShowMessageBox(QWidget* parent, window::BoxKind kind, const QString& caption,
                    const QString& text) {
    TMessageBox box(parent, IconOf(kind), caption, text);
    box.exec();
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text, TMessageBox** open) {
    TMessageBox box(parent, QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No);
    if (open != nullptr) {
        *open = &box;
    }
    const bool yes = box.exec() == QMessageBox::Yes;
    if (open != nullptr) {
        *open = nullptr;
    }
    return yes;
}

QString ApplicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

}  // namespace tolvex::ui
