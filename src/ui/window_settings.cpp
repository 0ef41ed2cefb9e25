#include "window_settings.h"

#include <QSettings>

namespace tolvex::ui {

namespace {

const QString kDataFolderKey = QStringLiteral("DataFolder");

// The program's own settings, named here rather than after the application object, so that
// the tests and the benchmark, which drive the same window, read and write the same keys.
QSettings Settings() {
    return QSettings(QSettings::UserScope, QStringLiteral("Tolvex"),
                     QStringLiteral("TolvexRecover"));
}

QString DialogSizeKey(const QString& dialogName) {
    return dialogName + QStringLiteral("/Size");
}

QString GeometryKey(const QString& windowName) {
    return windowName + QStringLiteral("/Geometry");
}

}  // namespace

QString RememberedDataFolder() {
    return Settings().value(kDataFolderKey).toString();
}

void RememberDataFolder(const QString& folder) {
    Settings().setValue(kDataFolderKey, folder);
}

QSize RememberedDialogSize(const QString& dialogName) {
    return Settings().value(DialogSizeKey(dialogName)).toSize();
}

void RememberDialogSize(const QString& dialogName, QSize size) {
    Settings().setValue(DialogSizeKey(dialogName), size);
}

QByteArray RememberedWindowGeometry(const QString& windowName) {
    return Settings().value(GeometryKey(windowName)).toByteArray();
}

void RememberWindowGeometry(const QString& windowName, const QByteArray& geometry) {
    Settings().setValue(GeometryKey(windowName), geometry);
}

}  // namespace tolvex::ui
