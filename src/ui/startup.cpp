#include "startup.h"

#include <QApplication>

#include "about_box.h"
#include "main_form.h"

namespace tolvex::ui {

int RunTolvexRecover() {
    // Created first, the window is the main window; the box is centred on it once it is shown.
    TMainForm mainForm;
    TAboutBox aboutBox(&mainForm);
    mainForm.SetAboutBox(&aboutBox);
    aboutBox.exec();
    mainForm.show();
    return QApplication::exec();
}

}  // namespace tolvex::ui
