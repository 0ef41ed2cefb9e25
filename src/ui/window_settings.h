#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace tolvex::ui {

// What the window remembers from one session to the next, in the user's settings for this
// program (on Linux, ~/.config/Tolvex/TolvexRecover.conf), whatever the program file is called.

// The folder the last data file came from; empty when none is remembered.
QString RememberedDataFolder();
void RememberDataFolder(const QString& folder);

// The size the user last gave a dialog, by the dialog's object name; invalid when none.
QSize RememberedDialogSize(const QString& dialogName);
void RememberDialogSize(const QString& dialogName, QSize size);

// Where a window was and how large, by its object name, as QWidget::saveGeometry gives it;
// empty when none is remembered.
QByteArray RememberedWindowGeometry(const QString& windowName);
void RememberWindowGeometry(const QString& windowName, const QByteArray& geometry);

}  // namespace tolvex::ui
