#include "path_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace tolvex::ui {

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    // A path is never markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Clear();
}

void TPathLabel::ShowLine(const QString& before, const QString& path, const QString& after) {
    before_ = before;
    path_ = path;
    after_ = after;
    const QString whole = WholeText();
    setToolTip(path.isEmpty() ? QString() : whole);
    setAccessibleName(whole);
    // Tab reaches the line, to select and copy it, when it says something.
    setFocusPolicy(whole.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    Elide();
}

void TPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void TPathLabel::Elide() {
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    const QString whole = WholeText();
    if (metrics.horizontalAdvance(whole) <= room) {
        setText(whole);
        return;
    }
    const int pathRoom = room - metrics.horizontalAdvance(before_);
    const int afterWidth = metrics.horizontalAdvance(after_);
    const int shortest = room / 5;
    const QString path = metrics.elidedText(path_, Qt::ElideMiddle,
                                            std::max(std::max(pathRoom - afterWidth, shortest), 0));
    const QString line = before_ + path;
    setText(line + metrics.elidedText(after_, Qt::ElideRight,
                                      std::max(room - metrics.horizontalAdvance(line), 0)));
}

}  // namespace tolvex::ui
