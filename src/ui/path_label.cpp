#include "path_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace tolvex::ui {

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    // A path is never markup.
    setTextFormat(Qt::PlainText);
}

void TPathLabel::ShowPath(const QString& caption, const QString& path) {
    caption_ = caption;
    path_ = path;
    setToolTip(path);
    setAccessibleName(caption + path);
    Elide();
}

void TPathLabel::Clear() {
    caption_.clear();
    path_.clear();
    setToolTip({});
    setAccessibleName({});
    clear();
}

void TPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void TPathLabel::Elide() {
    if (path_.isEmpty()) {
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width() - metrics.horizontalAdvance(caption_);
    setText(caption_ + metrics.elidedText(path_, Qt::ElideMiddle, std::max(room, 0)));
}

}  // namespace tolvex::ui
