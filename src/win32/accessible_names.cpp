#include "accessible_names.h"

// The annotation properties' identifiers are defined here, in this file alone.
#include <initguid.h>
// After initguid.h:
#include <oleacc.h>

namespace tolvex::win32 {

void NameForScreenReaders(HWND control, const std::wstring& name, const std::wstring& description) {
    IAccPropServices* services = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return;
    }
    // The control's own element (its client area), not one of its children.
    if (!name.empty()) {
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                 PROPID_ACC_NAME, name.c_str());
    }
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             PROPID_ACC_DESCRIPTION, description.c_str());
    services->Release();
}

}  // namespace tolvex::win32
