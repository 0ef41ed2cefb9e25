#pragma once

#include <windows.h>

namespace tolvex::win32 {

// A font of a form: a family and a height in design pixels (the height of its characters,
// without the space above them), scaled to `dpi`. Owns its handle.
class FormFont {
  public:
    FormFont() = default;
    FormFont(const wchar_t* family, int pixelHeight, UINT dpi);
    ~FormFont();
    FormFont(FormFont&& other) noexcept;
    FormFont& operator=(FormFont&& other) noexcept;
    FormFont(const FormFont&) = delete;
    FormFont& operator=(const FormFont&) = delete;

    HFONT Handle() const { return font_; }
    // Gives the font to a control and redraws it.
    void ApplyTo(HWND control) const;

  private:
    HFONT font_ = nullptr;
};

// The width and height of `text` in `font`, in real pixels.
SIZE TextSize(HWND window, HFONT font, const wchar_t* text);

}  // namespace tolvex::win32
