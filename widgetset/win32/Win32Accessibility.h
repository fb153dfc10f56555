// Microsoft Active Accessibility, as the widget set uses it: <oleacc.h>
// after our own Win32 declarations, and the interface IDs we hand out.
#pragma once

#include "widgetset/win32/Win32Api.h"

#include <oleacc.h>

// mingw-w64's liboleacc.a defines IID_IAccessible as an import thunk:
// linked before the uuid library, its code bytes would go out as the
// interface ID and every client would get E_NOINTERFACE. Spelled out.
inline constexpr GUID AccessibleInterfaceId{0x618736E0, 0x3C3D, 0x11CF,
                                            {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr GUID DispatchInterfaceId{0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr GUID UnknownInterfaceId{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
