#include "startup.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "about_box.h"
#include "main_form.h"
#include "registry_settings.h"
#include "windows_face.h"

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

// The data file named on the command line (the first argument: "Open with" and the installer's
// open command pass one); empty when there is none.
std::wstring DataFileArgument() {
    int count = 0;
    LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::wstring path;
    if (arguments != nullptr && count > 1) {
        path = arguments[1];
    }
    ::LocalFree(arguments);
    return path;
}

// COM for the shell's calls (the file dialogs' folders, showing a copy in its folder), on the
// window's thread, for as long as the window lives.
class ComApartment {
  public:
    ComApartment()
        : initialized_(SUCCEEDED(
              ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment() {
        if (initialized_) {
            ::CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialized_;
};

}  // namespace

int RunTolvexRecover(HINSTANCE instance, int showCommand) {
    // The version 6 controls, which the program's manifest asks for: themed buttons and bars.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    ComApartment com;

    // Created first, the window is the main window; the box is centred on it once it is shown.
    RegistrySettings settings;
    TMainForm mainForm(instance, &settings);
    if (mainForm.Handle() == nullptr) {
        return 1;
    }
    WindowsFace face(mainForm, settings, ApplicationTitle());
    TAboutBox aboutBox(instance);
    mainForm.SetAboutBox(&aboutBox);
    aboutBox.ShowModal(mainForm.Handle());
    mainForm.Show(showCommand);
    face.Shown();
    if (const std::wstring dataFile = DataFileArgument(); !dataFile.empty()) {
        // From inside the message loop, as a command chosen in the window would run.
        mainForm.Mailbox().Post([&face, dataFile] { face.RepairFile(dataFile); });
    }
    return RunMessageLoop(mainForm);
}

}  // namespace tolvex::win32
