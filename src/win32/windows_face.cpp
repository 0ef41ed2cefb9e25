/*
 * Joins the window logic to the Win32 form in both directions. The form's commands arrive here and
 * go on to the logic, and the logic's requests go back to the form's controls, the dialogs and the
 * boxes. Text is UTF-8 on the logic's side and UTF-16 on the system's, so it is converted on the
 * way. Form and settings are held by reference and must outlive the face.
 */
#include "windows_face.h"

#include <cstring>
#include <utility>
#include <vector>

#include "file_dialog.h"
#include "message_boxes.h"
#include "platform/text_conversion_win32.h"
#include "shell_places.h"

namespace tolvex::win32 {

namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

// Puts the text on the clipboard as Unicode text; the clipboard owns the memory once it took it.
void PutOnClipboard(HWND owner, const std::wstring& text) {
    // While another program holds the clipboard, nothing is copied and its content stays.
    if (!::OpenClipboard(owner)) {
        return;
    }
    ::EmptyClipboard();
    // One more character for the terminating null, which c_str supplies: "abc" takes (3 + 1) * 2 =
    // 8 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* place = ::GlobalLock(memory)) {
            std::memcpy(place, text.c_str(), bytes);
            ::GlobalUnlock(memory);
            if (::SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
                ::GlobalFree(memory);
            }
        } else {
            ::GlobalFree(memory);
        }
    }
    ::CloseClipboard();
}

}  // namespace

std::string RegistryStore::DataFolder() {
    return Utf8FromWide(settings_.DataFolder());
}

void RegistryStore::SetDataFolder(const std::string& folder) {
    settings_.SetDataFolder(WideFromUtf8(folder));
}

WindowsFace::WindowsFace(TMainForm& form, RegistrySettings& settings,
                         const std::wstring& applicationTitle)
    : folderShower([](const std::wstring& path) { return win32::ShowInFolder(path); }),
      form_(form),
      store_(settings),
      logic_(*this, store_, Utf8FromWide(applicationTitle)) {
    // Last, since a command goes straight to logic_, which must exist by then.
    form_.SetCommands(this);
}

WindowsFace::~WindowsFace() {
    // Detaches the form while logic_ is still alive; the members go after this body, logic_ first,
    // which cancels a run and waits for it.
    form_.SetCommands(nullptr);
}

void WindowsFace::Shown() {
    logic_.Shown();
}

void WindowsFace::RepairFile(const std::wstring& path) {
    logic_.RepairDataFile(Utf8FromWide(path));
}

void WindowsFace::Open() {
    logic_.RepairCommand();
}

void WindowsFace::Cancel() {
    logic_.CancelRun();
}

void WindowsFace::OpenFolder() {
    logic_.OpenFolder();
}

void WindowsFace::ChooseAnotherPlace() {
    logic_.ChooseAnotherPlace();
}

// Busy is looked at now, and again by RepairDataFile when the posted work runs, because another
// command may begin in between.
void WindowsFace::DroppedFile(const std::wstring& path) {
    if (logic_.Busy()) {
        return;
    }
    // The command runs once the drop is over: its dialogs must not keep the program the file
    // came from waiting for the drop to end.
    form_.Mailbox().Post([this, path] { RepairFile(path); });
}

bool WindowsFace::CloseRequested() {
    return logic_.CloseRequested();
}

std::optional<std::string> WindowsFace::ChooseFile(const window::FileDialogRequest& request) {
    const std::optional<std::wstring> chosen = ShowFileDialog(form_.Handle(), request);
    if (!chosen) {
        return std::nullopt;
    }
    return Utf8FromWide(*chosen);
}

void WindowsFace::ShowBox(window::BoxKind kind, const std::string& caption,
                          const std::string& text) {
    ShowMessage(form_.Handle(), kind, WideFromUtf8(caption), WideFromUtf8(text));
}

bool WindowsFace::ShowBoxWithChoice(window::BoxKind kind, const std::string& caption,
                                    const std::string& text, const std::string& choice) {
    return ShowMessageWithChoice(form_.Handle(), kind, WideFromUtf8(caption), WideFromUtf8(text),
                                 WideFromUtf8(choice));
}

bool WindowsFace::AskYesNo(const std::string& caption, const std::string& text) {
    // question_ lets UpdateQuestion reach the box while this call still waits for the answer.
    return win32::AskYesNo(form_.Handle(), WideFromUtf8(caption), WideFromUtf8(text), &question_);
}

void WindowsFace::UpdateQuestion(const std::string& text) {
    question_.SayInstead(WideFromUtf8(text));
}

void WindowsFace::SetCount(const std::string& caption) {
    form_.SetCount(WideFromUtf8(caption));
}

void WindowsFace::SetStatus(const window::PathLine& line) {
    form_.SetStatus(WideFromUtf8(line.before), WideFromUtf8(line.path), WideFromUtf8(line.after));
}

void WindowsFace::SetDetails(const std::string& text) {
    form_.SetDetails(WideFromUtf8(text));
}

void WindowsFace::SetProgress(std::optional<int> thousandths) {
    form_.SetProgress(thousandths);
}

void WindowsFace::SetVisible(window::Control control, bool visible) {
    form_.SetVisible(control, visible);
}

void WindowsFace::SetEnabled(window::Control control, bool enabled) {
    form_.SetEnabled(control, enabled);
}

void WindowsFace::Focus(window::Control control) {
    form_.Focus(control);
}

// The logic's mailbox calls this with its mutex held, and the work locks that mutex again, so it
// must be queued and not run from within this call.
void WindowsFace::Post(std::function<void()> work) {
    form_.Mailbox().Post(std::move(work));
}

bool WindowsFace::ShowInFolder(const std::string& path) {
    // An empty folderShower counts as a failure, upon which the logic offers the path for the
    // clipboard.
    return folderShower && folderShower(WideFromUtf8(path));
}

void WindowsFace::CopyToClipboard(const std::string& text) {
    PutOnClipboard(form_.Handle(), WideFromUtf8(text));
}

void WindowsFace::CloseWindow() {
    ::DestroyWindow(form_.Handle());
}

std::string WindowsFace::DocumentsFolder() {
    return Utf8FromWide(win32::DocumentsFolder());
}

std::wstring ApplicationTitle() {
    std::vector<wchar_t> path(32768, L'\0');
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring name(path.data(), length);
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so nothing is erased.
    name.erase(0, name.find_last_of(L"\\/") + 1);
    // Only the last extension goes: "Tool.v2.exe" becomes "Tool.v2". A dot in first place stays,
    // so the title does not become empty.
    if (const std::size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

}  // namespace tolvex::win32
