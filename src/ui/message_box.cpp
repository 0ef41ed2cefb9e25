#include "message_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "engine/errors.h"
#include "window_placement.h"

namespace tolvex::ui {

TMessageBox::TMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text)
    : QMessageBox(icon, caption, text, QMessageBox::Ok, parent) {
    setTextFormat(Qt::PlainText);
    // The only button is both the default and the escape button: Enter and Esc press OK.
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
}

void TMessageBox::showEvent(QShowEvent* event) {
    // QMessageBox sizes itself here by its own rules; the width is then set again below.
    QMessageBox::showEvent(event);
    FitText();
    CentreOnScreen(*this);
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
    for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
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
    setFixedSize(layout()->totalSizeHint());
}

void ShowWarning(QWidget* parent, const QString& text) {
    TMessageBox box(parent, QMessageBox::Warning, QStringLiteral("Warning"), text);
    box.exec();
}

void ShowInformation(QWidget* parent, const QString& text) {
    TMessageBox box(parent, QMessageBox::Information, QStringLiteral("Information"), text);
    box.exec();
}

QString ApplicationTitle() {
    return QGuiApplication::applicationDisplayName();
}

void ReportError(QWidget* parent, std::string_view message) {
    TMessageBox box(parent, QMessageBox::Critical, ApplicationTitle(),
                    QString::fromStdString(ErrorReportText(message)));
    box.exec();
}

}  // namespace tolvex::ui
