#pragma once

#include <QMessageBox>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>
#include <vector>

class QWidget;

// Shows Qt's strings as text in test failures.
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << "x" << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << point.x() << "," << point.y();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tolvex::ui::testing {

// What was seen of one modal window when it opened.
struct SeenWindow {
    QString className;  // e.g. "QFileDialog", "tolvex::ui::TMessageBox"
    QString objectName;
    QString title;
    // A message box's text, or the file name a file dialog proposes.
    QString text;
    // The folder a file dialog opened in.
    QString directory;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // A message box's buttons, by their captions.
    QStringList buttons;
    QRect geometry;
    bool modal = false;
};

// How a modal window is answered. It runs once the window's own event loop is running.
using Answer = std::function<void(QWidget&)>;

// Drives the real dialogs and message boxes: while an action runs, each modal window that it
// opens is recorded and answered with the next answer, in order, from inside the window's own
// modal loop. A window beyond the script is closed and recorded, so a test never hangs.
class ModalScript {
  public:
    ModalScript& Then(Answer answer);
    void Run(const std::function<void()>& action);

    const std::vector<SeenWindow>& seen() const { return seen_; }
    // The answers that no window came for.
    int unused() const { return static_cast<int>(answers_.size() - next_); }
    // Windows that opened when no answer was left, by class and title.
    const QStringList& unexpected() const { return unexpected_; }

  private:
    void Poll();

    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<SeenWindow> seen_;
    QStringList unexpected_;
    // The windows whose answers are running.
    QSet<QWidget*> busy_;
};

// Types `path` into a file dialog's name field and accepts, as the user's Open or Save does.
Answer ChooseFile(const QString& path);
// Accepts a file dialog with the name it proposes.
Answer AcceptProposal();
// Cancels a dialog.
Answer Cancel();
// Clicks one of a message box's buttons.
Answer Press(QMessageBox::StandardButton button);
// Clicks a message box's button of this caption.
Answer Press(const QString& caption);

}  // namespace tolvex::ui::testing
