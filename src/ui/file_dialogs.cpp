#include "file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "window_settings.h"

namespace tolvex::ui {

namespace {

// The detail view's columns, in Qt's order.
enum Column { kName, kSize, kType, kDate, kColumns };

// Qt gives the size, type and date columns fixed widths that cut their text ("16....KiB"):
// they now take the width of what they show, and the name takes the rest.
void FitColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->header()->count() < kColumns) {
        return;
    }
    QHeaderView* header = view->header();
    header->setSectionResizeMode(kName, QHeaderView::Stretch);
    for (int column : {kSize, kType, kDate}) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

QSize OpeningSize(const QFileDialog& dialog) {
    QSize size = RememberedDialogSize(dialog.objectName());
    if (!size.isValid()) {
        size = kFileDialogSize;
    }
    if (const QScreen* screen =
            dialog.screen() != nullptr ? dialog.screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableSize());
    }
    return size.expandedTo(dialog.minimumSizeHint());
}

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QLatin1String(name));
    // It has no read-only check box.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setSizeGripEnabled(true);
    FitColumns(*dialog);
    return dialog;
}

int RunFileDialog(QFileDialog& dialog) {
    dialog.resize(OpeningSize(dialog));
    const int result = dialog.exec();
    RememberDialogSize(dialog.objectName(), dialog.size());
    return result;
}

}  // namespace tolvex::ui
