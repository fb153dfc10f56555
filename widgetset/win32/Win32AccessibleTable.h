// The accessible object of a painted control that shows a table, as
// Windows screen readers read it through Microsoft Active Accessibility:
// the control is a table named by the control's name; its children are
// simple elements numbered from 1, the column titles first, then the data
// cells row by row (TAccessibleTableChildren). Clients in other processes
// hold it through COM, so it may outlive its control: once disconnected it
// answers every call with CO_E_OBJNOTCONNECTED and reads nothing.
#pragma once

#include "controls/AccessibleAnnouncer.h"
#include "widgetset/win32/Win32Accessibility.h"

class TWin32AccessibleTable final : public IAccessible {
 public:
  // One reference, the caller's.
  explicit TWin32AccessibleTable(HWND window) : Window_(window) {}
  TWin32AccessibleTable(const TWin32AccessibleTable&) = delete;
  TWin32AccessibleTable& operator=(const TWin32AccessibleTable&) = delete;

  // The table read; null: none, and every call fails as disconnected. The
  // announcer says which title has the focus while one is acted on.
  void SetSource(const TAccessibleTableSource* source) { Source_ = source; }
  void SetAnnouncer(const TAccessibleAnnouncer* announcer) { Announcer_ = announcer; }
  void SetName(const AnsiString& name) { Name_ = name; }
  // The control goes: nothing of it is read from now on, and COM drops
  // the clients' connections.
  void Disconnect();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: no type information; clients call IAccessible directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  ~TWin32AccessibleTable() = default;
  // The place of a child: row -1 a title, -2 the table itself. S_OK, or
  // the error to answer with.
  HRESULT Place(const VARIANT& child, int& row, int& column) const;
  bool Focused() const { return GetFocus() == Window_; }

  LONG References_ = 1;
  HWND Window_;
  // The title that has the focus while it is acted on; 0: none.
  int FocusedTitle() const;

  const TAccessibleTableSource* Source_ = nullptr;
  const TAccessibleAnnouncer* Announcer_ = nullptr;
  AnsiString Name_;
};
