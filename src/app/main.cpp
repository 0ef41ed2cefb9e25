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
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tolvex-recover.png")));
    // Lets a Wayland desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvex-recover"));
    // Qt has taken its own options out of the arguments by now.
    return tolvex::ui::RunTolvexRecover(QApplication::arguments());
}
