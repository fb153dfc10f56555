// TWin32AccessibleTable: the IAccessible of a painted table, read from the
// table source, text converted from code page 950 at this edge.
#include "widgetset/win32/Win32AccessibleTable.h"

#include "controls/AccessibleTableChildren.h"
#include "controls/RowPosition.h"
#include "rtl/Texts.h"
#include "widgetset/win32/Win32Text.h"

namespace {

// Answers screen readers' calls on a painted table by turning the child number they send into a
// row and column, then reading the table source at that moment. Place does this turn and checks
// that a source is still set, so the methods that take a child call it before they touch Source_.
// Rows carry the kind of place: -2 the table, -1 a title, 0 and up a data cell. Calls without a
// child test Source_ themselves. The object counts its own references and can outlast Disconnect,
// which clears the source.
constexpr int TablePlace = -2;  // the row Place gives the table itself

using TDirection = TAccessibleTableChildren::TDirection;

// The length is passed on, so a null inside the text does not cut it short, and empty text still
// gives a real string with S_OK. The client owns the string and frees it.
HRESULT Answer(BSTR* out, const AnsiString& text) {
  if (!out) return E_POINTER;
  const std::wstring wide = ToWide(text);
  *out = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Roles and states go out through here too, since they have the same VT_I4 form as a child number.
HRESULT AnswerChild(VARIANT* out, LONG child) {
  out->vt = VT_I4;
  out->lVal = child;
  return S_OK;
}

// S_FALSE is a success code: the call worked, but there is nothing to name.
HRESULT AnswerNone(VARIANT* out) {
  out->vt = VT_EMPTY;
  return S_FALSE;
}

}  // namespace

// Clients in this process keep a direct pointer that COM cannot cut, so the cleared source is what
// stops their reads. The creator's reference is not given up here; it still needs its Release.
void TWin32AccessibleTable::Disconnect() {
  Source_ = nullptr;
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// Row and column may be used only after S_OK. With three columns, child 1 gives row -1, column 0,
// child 4 gives row 0, column 0, and child 5 gives row 0, column 1.
HRESULT TWin32AccessibleTable::Place(const VARIANT& child, int& row, int& column) const {
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  // lVal holds a number only when the type is VT_I4, so the type is tested before it is read.
  if (child.vt != VT_I4) return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF) {
    row = TablePlace;
    column = 0;
    return S_OK;
  }
  return TAccessibleTableChildren(*Source_).Find(child.lVal, row, column) ? S_OK : E_INVALIDARG;
}

// Asks the announcer about one column after another and turns the first match into its child
// number. Children count from 1, which leaves 0 free for none. Source_ is used untested, so
// callers check it first.
int TWin32AccessibleTable::FocusedTitle() const {
  if (!Announcer_) return 0;
  const TAccessibleTableChildren children(*Source_);
  for (int column = 0; column < children.ColumnCount(); ++column)
    if (Announcer_->HeaderFocused(column)) return children.Number(-1, column);
  return 0;
}

// ---- IUnknown, IDispatch ------------------------------------------------

HRESULT TWin32AccessibleTable::QueryInterface(REFIID id, void** object) {
  if (!object) return E_POINTER;
  // The three interfaces lie on one line of inheritance, so a single pointer serves them all.
  if (IsEqualGUID(id, UnknownInterfaceId) || IsEqualGUID(id, DispatchInterfaceId) ||
      IsEqualGUID(id, AccessibleInterfaceId)) {
    *object = static_cast<IAccessible*>(this);
    // The pointer handed out is a reference of its own, which the client gives back with Release.
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG TWin32AccessibleTable::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&References_)); }

// The count left is kept in a local because References_ is gone once the object deletes itself.
// The destructor is private, so outside code cannot delete the object while clients hold it.
ULONG TWin32AccessibleTable::Release() {
  const LONG left = InterlockedDecrement(&References_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// Zero tells clients there is no type information to ask for, in keeping with GetTypeInfo's
// E_NOTIMPL.
HRESULT TWin32AccessibleTable::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

// ---- The table and its children ------------------------------------------

HRESULT TWin32AccessibleTable::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  // The result is already null here, so a client that ignores the error finds no stray pointer.
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  // The window itself, as the system shows every window.
  return CreateStdAccessibleObject(Window_, OBJID_WINDOW, DispatchInterfaceId, reinterpret_cast<void**>(parent));
}

HRESULT TWin32AccessibleTable::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  *count = TAccessibleTableChildren(*Source_).Count();
  return S_OK;
}

HRESULT TWin32AccessibleTable::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  int row = 0, column = 0;
  // S_FALSE below comes with a null object: the number is good, and the client goes on asking this
  // object about it.
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  // Titles and cells are simple elements, read through the table.
  return row == TablePlace ? E_INVALIDARG : S_FALSE;
}

HRESULT TWin32AccessibleTable::get_accName(VARIANT child, BSTR* name) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  // The table is tested before the titles because its row, -2, is below zero too. The other
  // methods that tell the three apart keep this order.
  if (row == TablePlace) return Answer(name, Name_);
  if (row < 0) return Answer(name, Source_->AccessibleColumnHeader(column));
  return Answer(name, Source_->AccessibleCellText(row, column));
}

HRESULT TWin32AccessibleTable::get_accValue(VARIANT child, BSTR* value) {
  int row = 0, column = 0;
  // Place runs even though no child has a value, so that a wrong number or a lost table gets its
  // own error rather than "no such member".
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32AccessibleTable::get_accDescription(VARIANT child, BSTR* description) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  // A note told on a place comes first in what describes it.
  const AnsiString note = Announcer_ ? Announcer_->PlaceNote(row, column) : AnsiString();
  // The table has no description of its own, so without a note it answers that there is none.
  if (row == TablePlace) return note.empty() ? DISP_E_MEMBERNOTFOUND : Answer(description, note);
  // A title is described by how the rows are sorted by its column.
  if (row < 0) {
    const AnsiString sort = Source_->AccessibleColumnDescription(column);
    return sort.empty() ? DISP_E_MEMBERNOTFOUND : Answer(description, sort);
  }
  // A data cell by its column's title, which MSAA has no other way to tie
  // to it, and by where its row stands among all.
  const AnsiString cell = Format(ProgramText(TText::NameAndDescription),
                                 {Source_->AccessibleColumnHeader(column),
                                  RowPositionText(row, Source_->AccessibleRowCount())});
  // Without a note the cell's text goes out alone; with one, both are joined by a program text,
  // the note as its first argument.
  return Answer(description, note.empty() ? cell : Format(ProgramText(TText::FoundAndColumn), {note, cell}));
}

HRESULT TWin32AccessibleTable::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  const LONG kind = row == TablePlace ? ROLE_SYSTEM_TABLE : row < 0 ? ROLE_SYSTEM_COLUMNHEADER : ROLE_SYSTEM_CELL;
  return AnswerChild(role, kind);
}

HRESULT TWin32AccessibleTable::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  // Nothing can be edited through this object, so every place starts as read-only.
  LONG s = STATE_SYSTEM_READONLY;
  if (row == TablePlace) {
    s |= STATE_SYSTEM_FOCUSABLE;
    if (Focused()) s |= STATE_SYSTEM_FOCUSED;
    if (!IsWindowVisible(Window_)) s |= STATE_SYSTEM_INVISIBLE;
    return AnswerChild(state, s);
  }
  // An empty rectangle means the place is scrolled out of view; accLocation relies on the same
  // test.
  if (Source_->AccessibleCellRect(row, column).IsEmpty()) s |= STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN;
  if (row < 0 && Focused() && FocusedTitle() == child.lVal) s |= STATE_SYSTEM_FOCUSED;
  if (row >= 0) {
    s |= STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE;
    // The current cell is what the user is on while the control has the
    // keyboard; the control highlights it only then.
    if (Focused() && TAccessibleTableChildren(*Source_).Current() == child.lVal)
      s |= STATE_SYSTEM_FOCUSED | STATE_SYSTEM_SELECTED;
  }
  return AnswerChild(state, s);
}

HRESULT TWin32AccessibleTable::get_accHelp(VARIANT child, BSTR* help) {
  int row = 0, column = 0;
  // Help, help topic and shortcut do not exist for any place; as with the value, only the child is
  // checked.
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32AccessibleTable::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32AccessibleTable::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

// Looks from the narrowest place outwards: a title being acted on, then the current cell, then the
// table itself. Without the keyboard there is no focus to tell, and the answer stays empty with
// S_FALSE.
HRESULT TWin32AccessibleTable::get_accFocus(VARIANT* child) {
  if (!child) return E_POINTER;
  child->vt = VT_EMPTY;
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  if (!Focused()) return S_FALSE;
  if (const int title = FocusedTitle()) return AnswerChild(child, title);
  const int current = TAccessibleTableChildren(*Source_).Current();
  // A current number of 0 means no cell is current, and the focus then belongs to the table.
  return AnswerChild(child, current ? current : CHILDID_SELF);
}

HRESULT TWin32AccessibleTable::get_accSelection(VARIANT* children) {
  if (!children) return E_POINTER;
  children->vt = VT_EMPTY;
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  // The selection is the current cell, and only while the control has the keyboard, so this agrees
  // with the selected state in get_accState.
  const int current = Focused() ? TAccessibleTableChildren(*Source_).Current() : 0;
  return current ? AnswerChild(children, current) : S_FALSE;
}

HRESULT TWin32AccessibleTable::get_accDefaultAction(VARIANT child, BSTR* action) {
  int row = 0, column = 0;
  // No place has a default action, which is why accDoDefaultAction gives the same answer.
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32AccessibleTable::accSelect(LONG flags, VARIANT child) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  // The current cell moves only by the user's hand.
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT TWin32AccessibleTable::accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) {
  // All four pointers are tested before any is written; the zeros then stand for every early
  // return below.
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  RECT r{};
  if (row == TablePlace) {
    GetClientRect(Window_, &r);
  } else {
    const TRect cell = Source_->AccessibleCellRect(row, column);
    if (cell.IsEmpty()) return S_OK;  // scrolled out of view: its state says so
    r = ToRECT(cell);
  }
  POINT origin{r.left, r.top};
  // Only the corner needs turning into screen coordinates, since the size is a difference. A cell
  // from 10 to 90 in a client area that starts at screen 300 gives left 310 and width 80.
  ClientToScreen(Window_, &origin);
  *left = origin.x;
  *top = origin.y;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

HRESULT TWin32AccessibleTable::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  end->vt = VT_EMPTY;
  int row = 0, column = 0;
  if (const HRESULT hr = Place(start, row, column); FAILED(hr)) return hr;
  const TAccessibleTableChildren children(*Source_);
  int found = 0;
  // From the table only the first and last child can be found: with three columns and two rows, 1
  // and 9. The six other directions are valid but find nothing and end as S_FALSE; a code outside
  // them is an error.
  if (row == TablePlace) {
    // The table's own neighbours are its parent's business.
    if (direction == NAVDIR_FIRSTCHILD) found = children.Count() > 0 ? 1 : 0;
    else if (direction == NAVDIR_LASTCHILD) found = children.Count();
    else if (direction < NAVDIR_UP || direction > NAVDIR_PREVIOUS) return E_INVALIDARG;
  } else {
    TDirection way{};
    switch (direction) {
      case NAVDIR_NEXT: way = TDirection::Next; break;
      case NAVDIR_PREVIOUS: way = TDirection::Previous; break;
      case NAVDIR_LEFT: way = TDirection::Left; break;
      case NAVDIR_RIGHT: way = TDirection::Right; break;
      case NAVDIR_UP: way = TDirection::Up; break;
      case NAVDIR_DOWN: way = TDirection::Down; break;
      default: return E_INVALIDARG;  // a simple element has no children
    }
    // Place has already accepted this number, so the search starts from a child that exists. A
    // result of 0 means no neighbour that way.
    found = children.Neighbour(start.lVal, way);
  }
  return found ? AnswerChild(end, found) : S_FALSE;
}

HRESULT TWin32AccessibleTable::accHitTest(LONG x, LONG y, VARIANT* child) {
  if (!child) return E_POINTER;
  child->vt = VT_EMPTY;
  if (!Source_) return CO_E_OBJNOTCONNECTED;
  POINT p{x, y};
  // Clients ask in screen coordinates, while the table source and the client rectangle use the
  // window's own.
  ScreenToClient(Window_, &p);
  RECT client{};
  GetClientRect(Window_, &client);
  // A point outside the client area, such as on a border, hits nothing here.
  if (!PtInRect(&client, p)) return AnswerNone(child);
  return AnswerChild(child, TAccessibleTableChildren(*Source_).At({p.x, p.y}));
}

HRESULT TWin32AccessibleTable::accDoDefaultAction(VARIANT child) {
  int row = 0, column = 0;
  if (const HRESULT hr = Place(child, row, column); FAILED(hr)) return hr;
  return DISP_E_MEMBERNOTFOUND;
}

// Names and values belong to the program, so clients cannot set them, whatever child they send.
HRESULT TWin32AccessibleTable::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT TWin32AccessibleTable::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }
