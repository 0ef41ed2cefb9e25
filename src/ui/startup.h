#pragma once

namespace tolvex::ui {

// The program's start-up, on an initialised application: creates the main window, then the
// About box, shows the About box modally before the main window appears, then shows the window
// and runs the message loop until File > Exit or the window is closed. Returns the loop's
// exit code.
int RunTolvexRecover();

}  // namespace tolvex::ui
