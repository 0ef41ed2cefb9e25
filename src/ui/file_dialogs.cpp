#include "file_dialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include "window_placement.h"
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

// The room the window manager's frame takes around a window: as the dialog's parent has it,
// once it has been shown framed; a usual title bar and border before that.
QSize FrameRoom(const QWidget& dialog) {
    const QWidget* parent =
        dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    if (parent != nullptr && parent->isVisible()) {
        const QSize frame = parent->frameGeometry().size() - parent->size();
        if (frame.width() > 0 || frame.height() > 0) {
            return frame;
        }
    }
    return {16, 40};
}

QSize OpeningSize(const QFileDialog& dialog) {
    QSize size = RememberedDialogSize(dialog.objectName());
    if (!size.isValid()) {
        size = kFileDialogSize;
    }
    if (const QScreen* screen =
            dialog.screen() != nullptr ? dialog.screen() : QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableSize() - FrameRoom(dialog));
    }
    return size;
}

// Watches a dialog while it is shown: takes the size it opened at, and moves it onto the
// screen's available area once the window manager has placed it and its frame is known.
class ShownDialog : public QObject {
  public:
    explicit ShownDialog(QWidget& dialog) : dialog_(dialog) { dialog.installEventFilter(this); }
    ~ShownDialog() override { dialog_.removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) {
            openedAt_ = dialog_.size();
            QTimer::singleShot(0, &dialog_, [dialog = &dialog_] { KeepWithinScreen(*dialog); });
        }
        return false;
    }
    // The user changed its size: it is not the one it opened at.
    bool Resized() const { return openedAt_.isValid() && dialog_.size() != openedAt_; }

  private:
    QWidget& dialog_;
    QSize openedAt_;
};

}  // namespace

QFileDialog* MakeFileDialog(QWidget* parent, const char* name, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(QLatin1String(name));
    // The toolkit's own dialog, the same on every desktop: a native one would take neither the
    // columns nor the size set here.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setSizeGripEnabled(true);
    FitColumns(*dialog);
    return dialog;
}

int RunFileDialog(QFileDialog& dialog) {
    dialog.resize(OpeningSize(dialog));
    ShownDialog shown(dialog);
    const int result = dialog.exec();
    if (shown.Resized()) {
        RememberDialogSize(dialog.objectName(), dialog.size());
    }
    return result;
}

}  // namespace tolvex::ui
