#pragma once

#include <QSettings>
#include <QString>

namespace tolvex::ui::testing {

// Keeps every setting of the user's scope (the window's own, and those Qt's file dialogs keep)
// in `folder` from now on, so that the tests neither read nor change the user's settings and
// each test can start from none.
inline void UseSettingsFolder(const QString& folder) {
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder);
    }
}

}  // namespace tolvex::ui::testing
