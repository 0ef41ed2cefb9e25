// TolvexRecover: the desktop program.

#include <QApplication>
#include <QIcon>

#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tolvex-recover.png")));
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvex-recover"));
    return tolvex::ui::RunTolvexRecover();
}
