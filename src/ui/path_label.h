#pragma once

#include <QLabel>
#include <QString>

namespace tolvex::ui {

// A label that shows a text around a path ("Repaired: saved to PATH", "Cannot create PATH: no
// such folder"), wrapped onto as many lines as it needs, never cut; a path that does not fit
// behind the words before it starts a line of its own. The path is shortened, in its middle so
// that where it starts and the file's name stay readable, only when no line can hold it whole. The
// whole line is the tool tip and the name a screen reader reads, and the text can be selected and
// copied.
class TPathLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TPathLabel(QWidget* parent = nullptr);

    void ShowLine(const QString& before, const QString& path, const QString& after);
    void Clear() { ShowLine({}, {}, {}); }
    // The whole path shown, however shortened; empty when none.
    const QString& Path() const { return path_; }
    // The whole line, however shortened.
    QString WholeText() const { return before_ + path_ + after_; }
    // The height the text takes at this width, once shortened for it.
    int HeightFor(int width);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide(int width);

    QString before_;
    QString path_;
    QString after_;
};

}  // namespace tolvex::ui
