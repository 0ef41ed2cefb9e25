// TolvexRecover on Windows: the desktop program, on the system's own API.

#include <windows.h>

#include "platform/standard_streams.h"
#include "startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // A file opened later must never take the place of a missing standard stream.
    tolvex::platform::GuardStandardStreams();
    return tolvex::win32::RunTolvexRecover(instance, showCommand);
}
