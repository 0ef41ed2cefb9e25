#include "path_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace tolvex::ui {

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    // A path is never markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    Elide(contentsRect().width());
}

int TPathLabel::HeightFor(int width) {
    Elide(width - (this->width() - contentsRect().width()));
    return text().isEmpty() ? 0 : heightForWidth(width);
}

void TPathLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide(contentsRect().width());
}

void TPathLabel::Elide(int room) {
    // Words wrap onto the next line; only a path wider than a whole line would be cut there.
    const QFontMetrics metrics = fontMetrics();
    const QString path = metrics.horizontalAdvance(path_) <= room
                             ? path_
                             : metrics.elidedText(path_, Qt::ElideMiddle, room);
    // A path that does not fit behind the words before it starts a line of its own, rather
    // than be broken where the toolkit may break a line (after "-", "…" or a space).
    const bool ownLine =
        !before_.isEmpty() && !path.isEmpty() && metrics.horizontalAdvance(before_ + path) > room;
    const QString line = before_ + (ownLine ? QStringLiteral("\n") : QString()) + path + after_;
    if (line != text()) {
        setText(line);
    }
}

}  // namespace tolvex::ui
