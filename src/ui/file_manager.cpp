#include "file_manager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifdef _WIN32
#include <QProcess>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace tolvex::ui {

namespace {

#ifndef _WIN32
// A file manager that is there answers at once; one that is not is given up on soon, so that
// the window never waits long for the desktop.
constexpr int kAnswerWithinMs = 2000;

bool ShowThroughFileManagerService(const QString& path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, kAnswerWithinMs).type() == QDBusMessage::ReplyMessage;
}
#endif

}  // namespace

void ShowFileInFolder(const QString& path) {
#ifdef _WIN32
    // "/select," and the path are two arguments: Explorer takes the path whole.
    if (QProcess::startDetached(QStringLiteral("explorer.exe"),
                                {QStringLiteral("/select,"), QDir::toNativeSeparators(path)})) {
        return;
    }
#else
    if (ShowThroughFileManagerService(path)) {
        return;
    }
#endif
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

}  // namespace tolvex::ui
