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

// Shows the dialog modally at the size the user last gave it (kFileDialogSize at first, and
// never larger than the screen's available area), remembers the size it had when it closed,
// and returns its result.
int RunFileDialog(QFileDialog& dialog);

}  // namespace tolvex::ui
