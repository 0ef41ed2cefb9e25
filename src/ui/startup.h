#pragma once

#include <QStringList>

namespace tolvex::ui {

// The program's start-up, on an initialised application: creates the main window, then the
// About box, shows the About box modally before the main window appears, then shows the window
// and runs the message loop until File > Exit or the window is closed. Returns the loop's
// exit code. `arguments` are the program's (its name first): a data file named after the
// name, as a file manager's "Open with" gives it, is repaired once the window is shown, the
// save dialog coming first as after the open dialog.
int RunTolvexRecover(const QStringList& arguments);

}  // namespace tolvex::ui
