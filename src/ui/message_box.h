#pragma once

#include <QMessageBox>
#include <QString>
#include <string_view>

namespace tolvex::ui {

// A modal box with a single OK button, which Enter and Esc also press, centred on the screen,
// its text wrapping at half the screen's width.
class TMessageBox : public QMessageBox {
    Q_OBJECT

  public:
    TMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FitText();
};

// A warning box: caption "Warning", the exclamation icon.
void ShowWarning(QWidget* parent, const QString& text);
// An information box: caption "Information", the information icon.
void ShowInformation(QWidget* parent, const QString& text);

// The application's standard report of an error that ended a command: a stop box captioned
// with the application's title, the message closed with a full stop.
void ReportError(QWidget* parent, std::string_view message);

// The application's title, which captions the error report: the program file's name.
QString ApplicationTitle();

}  // namespace tolvex::ui
