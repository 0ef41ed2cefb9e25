#pragma once

#include <QLabel>
#include <QString>

namespace tolvex::ui {

// A one-line label that shows a caption and a path, the path shortened in the middle when the
// line is too narrow for it, so that both where it starts and the file's name stay readable,
// and after it, when given, a note (what the run replaced), shortened at its end if even a
// short path leaves no room for all of it. The whole path and note are the label's tool tip.
class TPathLabel : public QLabel {
    Q_OBJECT

  public:
    explicit TPathLabel(QWidget* parent = nullptr);

    void ShowPath(const QString& caption, const QString& path, const QString& note = {});
    void Clear();
    // The whole path shown, however shortened; empty when none.
    const QString& Path() const { return path_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void Elide();

    QString caption_;
    QString path_;
    QString note_;
};

}  // namespace tolvex::ui
