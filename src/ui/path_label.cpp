#include "path_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <algorithm>

namespace tolvex::ui {

TPathLabel::TPathLabel(QWidget* parent) : QLabel(parent) {
    // A path is never markup.
    setTextFormat(Qt::PlainText);
}

void TPathLabel::ShowPath(const QString& caption, const QString& path, const QString& note) {
    caption_ = caption;
    path_ = path;
    note_ = note.isEmpty() ? QString() : QStringLiteral("; ") + note;
    setToolTip(note.isEmpty() ? path : path + QStringLiteral("\n") + note);
    setAccessibleName(caption + path + note_);
    Elide();
}

void TPathLabel::Clear() {
    caption_.clear();
    path_.clear();
    note_.clear();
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
    // With a note, the path gives up room first, down to a fifth of the line (the user chose it
    // and the tool tip has it whole; what the run replaced is news); the note is cut only when
    // even that is not enough.
    const int noteWidth = metrics.horizontalAdvance(note_);
    const int pathRoom = note_.isEmpty() ? room : std::max(room - noteWidth, room / 5);
    const QString path = metrics.elidedText(path_, Qt::ElideMiddle, std::max(pathRoom, 0));
    const QString note = metrics.elidedText(note_, Qt::ElideRight,
                                            std::max(room - metrics.horizontalAdvance(path), 0));
    setText(caption_ + path + note);
}

}  // namespace tolvex::ui
