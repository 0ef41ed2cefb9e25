#pragma once

#include <windows.h>

namespace tolvex::win32 {

// The program's start-up: the main window first, then the About box, shown modally before the
// main window appears; then the message loop until the window is closed or File > Exit.
// Returns the program's exit status.
int RunTolvexRecover(HINSTANCE instance, int showCommand);

}  // namespace tolvex::win32
