#include "Forms.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace tolvex::ui {

namespace {

QStringList NearestFamilies(const QString& family) {
    if (family == QLatin1String("Tahoma")) {
        return {"Verdana", "DejaVu Sans"};
    }
    if (family == QLatin1String("MS Sans Serif")) {
        return {"Microsoft Sans Serif", "Arial",     "Liberation Sans", "Arimo",
                "Nimbus Sans",          "Helvetica", "DejaVu Sans"};
    }
    return {};
}

void CentreOn(QWidget& window, const QRect& area) {
    // move() places the frame's corner. The frame is only known once the window manager has
    // decorated the window; until then it is the widget's own size.
    QSize size = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

QFont FormFont(const QString& family, int pixelHeight) {
    QFont font;
    font.setFamilies(QStringList{family} + NearestFamilies(family));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    return font;
}

void CentreOnScreen(QWidget& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        CentreOn(window, screen->geometry());
    }
}

void CentreOnWindow(QWidget& window, const QWidget& on) {
    CentreOn(window, on.frameGeometry());
}

}  // namespace tolvex::ui
