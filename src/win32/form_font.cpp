#include "form_font.h"

#include <cwchar>
#include <utility>

namespace tolvex::win32 {

namespace {

int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FamilyInstalled(const wchar_t* family) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

// "MS Sans Serif" is a bitmap font on Windows, drawn in a few fixed sizes and never scaled with
// the screen; Windows also ships its design as the outline font "Microsoft Sans Serif", which
// is taken instead wherever it is installed. (Wine's own "MS Sans Serif" is an outline font.)
const wchar_t* ScalableFamily(const wchar_t* family) {
    if (std::wcscmp(family, L"MS Sans Serif") == 0 && FamilyInstalled(L"Microsoft Sans Serif")) {
        return L"Microsoft Sans Serif";
    }
    return family;
}

}  // namespace

FormFont::FormFont(const wchar_t* family, int pixelHeight, UINT dpi) {
    LOGFONTW font{};
    // Negative: the height of the characters themselves, as the forms give it.
    font.lfHeight = -::MulDiv(pixelHeight, static_cast<int>(dpi), 96);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = CLEARTYPE_QUALITY;
    std::wcsncpy(font.lfFaceName, ScalableFamily(family), LF_FACESIZE - 1);
    font_ = ::CreateFontIndirectW(&font);
}

FormFont::~FormFont() {
    if (font_ != nullptr) {
        ::DeleteObject(font_);
    }
}

FormFont::FormFont(FormFont&& other) noexcept : font_(std::exchange(other.font_, nullptr)) {}

FormFont& FormFont::operator=(FormFont&& other) noexcept {
    std::swap(font_, other.font_);
    return *this;
}

void FormFont::ApplyTo(HWND control) const {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
}

SIZE TextSize(HWND window, HFONT font, const wchar_t* text) {
    SIZE size{};
    HDC dc = ::GetDC(window);
    HGDIOBJ previous = ::SelectObject(dc, font);
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
    return size;
}

}  // namespace tolvex::win32
