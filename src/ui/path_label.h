#pragma once

#include <QLabel>
#include <QString>

namespace tolvex::ui {

// A one-line label that shows a text around a path ("Saved to PATH", "Cannot create PATH: no
// such folder"), whole when it fits. When the line is narrower, the path gives up its middle
// first, so that where it starts and the file's name stay readable, down to a fifth of the
// line; only then is the text after it cut at its end. The whole line is the tool tip, and
// the text can be selected and copied.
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

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString before_;
    QString path_;
    QString after_;
};

}  // namespace tolvex::ui
