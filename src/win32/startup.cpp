#include "startup.h"

#include <commctrl.h>

#include "about_box.h"
#include "main_form.h"
#include "registry_settings.h"

namespace tolvex::win32 {

namespace {

int RunMessageLoop(TMainForm& mainForm) {
    MSG message{};
    BOOL got = FALSE;
    while ((got = ::GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1) {
            return 1;
        }
        if (!mainForm.TranslateKeys(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace

int RunTolvexRecover(HINSTANCE instance, int showCommand) {
    // The version 6 controls, which the program's manifest asks for: themed buttons and bars.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);

    // Created first, the window is the main window; the box is centred on it once it is shown.
    RegistrySettings settings;
    TMainForm mainForm(instance, &settings);
    if (mainForm.Handle() == nullptr) {
        return 1;
    }
    TAboutBox aboutBox(instance);
    mainForm.SetAboutBox(&aboutBox);
    aboutBox.ShowModal(mainForm.Handle());
    mainForm.Show(showCommand);
    return RunMessageLoop(mainForm);
}

}  // namespace tolvex::win32
