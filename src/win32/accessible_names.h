#pragma once

#include <windows.h>

#include <string>

namespace tolvex::win32 {

// Tells screen readers what a control is, where its own text does not: a name (empty: the
// control's text names it, as a button's caption does) and a description, through the system's
// accessibility annotations (IAccPropServices). Needs COM on the calling thread; without it, or
// on a system that keeps no annotations, the control keeps what its text says.
void NameForScreenReaders(HWND control, const std::wstring& name, const std::wstring& description);

}  // namespace tolvex::win32
