// The window's tests drive real widgets, so they need one application object, and a screen
// that never appears on anyone's desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "settings_folder.h"

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// The offscreen screen says, for every dialog, that it cannot tell a window manager about size
// limits; there is no window manager to tell, so that line only hides real warnings.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints"))) {
        return;
    }
    qtDefaultHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the tests remember stays in a folder of their own, removed at the end.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    tolvex::ui::testing::UseSettingsFolder(settings.path());
    qtDefaultHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
