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
#include <QProcess>
#include <QStandardPaths>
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

// Opens the folder as the desktop opens folders, through xdg-open, whose status says whether
// anything could open it: Qt's own QDesktopServices starts it and never hears how it ended, so
// a desktop without a file manager would show nothing and say nothing. A launcher still running
// after a while is waiting on the program it started, which is there: it is left to end alone.
// Without xdg-open, Qt's own launcher is all there is.
bool OpenFolderAsTheDesktopDoes(const QString& folder) {
    const QUrl url = QUrl::fromLocalFile(folder);
    const QString launcherPath = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcherPath.isEmpty()) {
        return QDesktopServices::openUrl(url);
    }
    auto* launcher = new QProcess;
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    launcher->start(launcherPath, {url.toString()});
    if (!launcher->waitForStarted(kAnswerWithinMs)) {
        delete launcher;
        return false;
    }
    if (launcher->waitForFinished(kAnswerWithinMs)) {
        const bool opened =
            launcher->exitStatus() == QProcess::NormalExit && launcher->exitCode() == 0;
        delete launcher;
        return opened;
    }
    QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
    return true;
}
#endif

}  // namespace

bool ShowFileInFolder(const QString& path) {
#ifdef _WIN32
    // "/select," and the path are two arguments: Explorer takes the path whole.
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(path)}) ||
           QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#else
    return ShowThroughFileManagerService(path) ||
           OpenFolderAsTheDesktopDoes(QFileInfo(path).absolutePath());
#endif
}

}  // namespace tolvex::ui
