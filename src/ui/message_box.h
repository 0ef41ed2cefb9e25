#pragma once

#include <QMessageBox>
#include <QString>

#include "window_face.h"

namespace tolvex::ui {

// A modal box centred on the screen, its text wrapping at half the screen's width, at least as
// wide as its caption needs to be read whole in the title bar. With one OK button, Enter and Esc
// press it; with Yes and No, No is the default and Esc's answer.
class TMessageBox : public QMessageBox {
    Q_OBJECT

  public:
    TMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    // Says another text while it is open, fitted and centred again.
    void SayInstead(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void FitText();

    QSize fitted_;
};

// A box of the window's kinds: a warning ("Warning", the exclamation icon), information
// ("Information", the information icon) or the error report (the application's title, the stop
// icon), with one OK button.
void ShowMessageBox(QWidget* parent, window::BoxKind kind, const QString& caption,
                    const QString& text);

// A question with Yes and No; true for Yes. While it is open, `*open` is the box, for whatever
// must change what it says meanwhile; nullptr once it is answered.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text,
              TMessageBox** open = nullptr);

// The application's title, which captions the error report: the program file's name.
QString ApplicationTitle();

}  // namespace tolvex::ui
