#pragma once

#include <QSize>
#include <QString>

class QFileDialog;
class QWidget;

namespace tolvex::ui {

// The size a file dialog opens at until the user gives it another: wide enough for a file's
// name beside its size, type and date.
inline constexpr QSize kFileDialogSize{760, 480};

// Qt's own file dialog rather than the desktop's, so that the window looks and behaves the same
// everywhere; resizable, its columns sized to what they show. `name` is its object name.
QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title);

// Shows the dialog modally at the size the user last gave it (kFileDialogSize at first), its
// frame within the screen's available area, and returns its result. The size it had when it
// closed is remembered only when the user changed it: one the screen made smaller is not.
int RunFileDialog(QFileDialog& dialog);

}  // namespace tolvex::ui
