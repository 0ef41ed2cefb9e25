#include "startup.h"

#include <QApplication>
#include <QTimer>

#include "about_box.h"
#include "main_form.h"

namespace tolvex::ui {

int RunTolvexRecover(const QStringList& arguments) {
    // Created first, the window is the main window; the box is centred on it once it is shown.
    TMainForm mainForm;
    TAboutBox aboutBox(&mainForm);
    mainForm.SetAboutBox(&aboutBox);
    aboutBox.exec();
    mainForm.show();
    // Only the first argument is a data file: the menu entry passes one (%f).
    if (const QString dataFile = arguments.value(1); !dataFile.isEmpty()) {
        // From inside the message loop, as a command chosen in the window would run.
        QTimer::singleShot(0, &mainForm, [&mainForm, dataFile] { mainForm.RepairFile(dataFile); });
    }
    return QApplication::exec();
}

}  // namespace tolvex::ui
