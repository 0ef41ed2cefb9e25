#include "window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tolvex::ui {

namespace {

// move() places the frame's corner. The frame is only known once the window manager has
// decorated the window; until then it is the widget's own size.
QSize FrameSize(const QWidget& window) {
    return window.frameGeometry().size().expandedTo(window.size());
}

void CentreOn(QWidget& window, const QRect& area) {
    const QSize size = FrameSize(window);
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The first position from `lowest` at which `length` fits before `end`, or `lowest`.
int Within(int position, int length, int lowest, int end) {
    return std::max(lowest, std::min(position, end - length));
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

void KeepWithinScreen(QWidget& window) {
    const QRect frame(window.pos(), FrameSize(window));
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    window.move(Within(frame.x(), frame.width(), area.x(), area.x() + area.width()),
                Within(frame.y(), frame.height(), area.y(), area.y() + area.height()));
}

}  // namespace tolvex::ui
