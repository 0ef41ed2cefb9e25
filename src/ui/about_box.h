#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

class QFrame;
class QLabel;
class QPushButton;

namespace tolvex::ui {

// Where the About box reads the build number from; nothing when the program carries none.
using BuildNumberSource = std::function<std::optional<std::string>()>;

// The build number stored in the program when it was built, from the project's version.
std::optional<std::string> StoredBuildNumber();

// The small modal box that names the tool and shows its build number. It asks for no title-bar
// buttons; OK, Enter, Esc and the window manager's own close request (a close button it draws
// anyway, Alt+F4) all close it alike.
class TAboutBox : public QDialog {
    Q_OBJECT

  public:
    // The build number is read once, here; showing the box again does not read it again.
    explicit TAboutBox(QWidget* parent = nullptr,
                       BuildNumberSource readBuildNumber = StoredBuildNumber);

    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;

  public slots:
    void OKButtonClick();
    // Esc and the window manager's close request end up here: they close the box as OK does,
    // rather than leave a button that does nothing.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate(const BuildNumberSource& readBuildNumber);
};

}  // namespace tolvex::ui
