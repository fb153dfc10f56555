// Reading another program's accessible objects (Microsoft Active
// Accessibility) as JSON, for the test helpers inside Wine: what a screen
// reader asks of an object and of its children, by child id.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

#include "JsonText.h"

// Spelled out: mingw-w64's liboleacc.a defines IID_IAccessible as an import
// thunk, whose code bytes would go out as the interface ID.
inline constexpr GUID AccessibleInterfaceId{0x618736E0, 0x3C3D, 0x11CF,
                                            {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

inline VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// A text property as JSON: null when the object has none.
template <class Getter>
std::string Text(Getter get) {
  BSTR text = nullptr;
  if (get(&text) != S_OK || !text) return "null";
  std::string json = Json(text, SysStringLen(text));
  SysFreeString(text);
  return json;
}

inline std::string NameOf(IAccessible* object, LONG id) {
  return Text([&](BSTR* t) { return object->get_accName(Child(id), t); });
}

// A number-valued answer (role, state, child id) as JSON: null for
// anything else, an error or an empty answer.
inline std::string Number(HRESULT hr, const VARIANT& v) {
  if (FAILED(hr) || v.vt != VT_I4) return "null";
  return std::to_string(v.lVal);
}

inline LONG RoleOf(IAccessible* object, LONG id) {
  VARIANT role;
  VariantInit(&role);
  const HRESULT hr = object->get_accRole(Child(id), &role);
  return SUCCEEDED(hr) && role.vt == VT_I4 ? role.lVal : 0;
}

// The client area's accessible object of a window, or null.
inline IAccessible* ClientObject(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, AccessibleInterfaceId,
                                        reinterpret_cast<void**>(&object))))
    return nullptr;
  return object;
}
