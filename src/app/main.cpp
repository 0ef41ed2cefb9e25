// TolvexRecover: the desktop program.

#include <QApplication>
#include <QIcon>

#include <csignal>

#include "platform/memory_limits.h"
#include "platform/standard_streams.h"
#include "startup.h"

int main(int argc, char** argv) {
    // A file opened later must never take the number of a closed standard stream, or whatever
    // Qt prints there would land in it.
    tolvex::platform::GuardStandardStreams();
    tolvex::platform::FitAllocatorToLimits();
#ifdef SIGXFSZ
    // A file-size limit makes the write that passes it fail, an error the window reports,
    // rather than ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    // Every size the icon is drawn at, so that the title bar and the task switcher each take
    // the one drawn for their size rather than a scaled one.
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/tolvex-recover-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvex-recover"));
    // Qt has taken its own options out of the arguments by now.
    return tolvex::ui::RunTolvexRecover(QApplication::arguments());
}
