#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tolvex::ui {

namespace {

void CentreOn(QWidget& window, const QRect& area) {
    // move() places the frame's corner. The frame is only known once the window manager has
    // decorated the window; until then it is the widget's own size.
    QSize size = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

}  // namespace

void CentreOnScreen(QWidget& window) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        CentreOn(window, screen->geometry());
    }
}

void CentreOnWindow(QWidget& window, const QWidget& on) {
    CentreOn(window, on.frameGeometry());
}

}  // namespace tolvex::ui
