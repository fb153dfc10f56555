// Commands: key text, key matching and the list a menu and the keys share.
#include "controls/Command.h"

#include <algorithm>

#include "controls/CommandKeys.h"
#include "rtl/ScopeExit.h"

namespace {

// Matches key presses to commands, spells keys as menu text, and runs what is found. ExecuteKey
// asks ForKey for a command, then lets the gate in CommandKeys decide whether this press may run
// it. Run reports its start and end times back to that gate, so one command's duration affects
// later presses. Names identify the list's entries, and order decides which of several commands
// sharing a key wins.
constexpr TShiftState ModifierKeys = ssShift | ssCtrl | ssAlt;

// Letters and digits have key codes equal to their ASCII characters, and F1 to F24 are
// consecutive, so VK_F1 + 4 gives "F5". An unlisted key gives an empty name.
AnsiString KeyName(uint16_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(1, static_cast<char>(key));
  if (key >= VK_F1 && key < VK_F1 + 24) return "F" + std::to_string(key - VK_F1 + 1);
  switch (key) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Return";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDown";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Ins";
    case VK_DELETE: return "Del";
    case VK_APPS: return "Menu";
    default: return {};
  }
}

}  // namespace

// Both sides are masked, so a held mouse button does not spoil a match, but an extra modifier
// does: Ctrl+Shift+C does not match Ctrl+C.
bool TShortCut::Matches(uint16_t key, TShiftState shift) const {
  return Key != 0 && key == Key && (shift & ModifierKeys) == (Shift & ModifierKeys);
}

AnsiString ShortCutText(TShortCut shortCut) {
  const AnsiString key = KeyName(shortCut.Key);
  // Without a key name the modifiers are dropped too, so a menu never shows a bare "Ctrl+".
  if (key.empty()) return {};
  AnsiString text;
  if (shortCut.Shift & ssCtrl) text += "Ctrl+";
  if (shortCut.Shift & ssShift) text += "Shift+";
  if (shortCut.Shift & ssAlt) text += "Alt+";
  return text + key;
}

bool TCommand::HasKey(uint16_t key, TShiftState shift) const {
  if (ShortCut.Matches(key, shift)) return true;
  return std::any_of(SecondaryShortCuts.begin(), SecondaryShortCuts.end(),
                     [&](const TShortCut& s) { return s.Matches(key, shift); });
}

void TCommand::Run() const {
  const std::function<void()> execute = Execute;
  if (!execute) return;
  const int64_t started = CommandClockNow();
  // Reports on scope exit, so a command that throws is timed too. The gate ignores runs under
  // FrameMs.
  const TScopeExit ran([&] { CommandKeys().Ran(started, CommandClockNow()); });
  execute();
}

void TCommandList::Add(TCommand command) {
  auto it = std::find_if(Items_.begin(), Items_.end(), [&](const TCommand& c) { return c.Name == command.Name; });
  if (it != Items_.end()) *it = std::move(command);
  else Items_.push_back(std::move(command));
}

void TCommandList::Insert(TCommand command, const AnsiString& before) {
  // Removing comes before the search because erasing would invalidate the iterator. If `before` is
  // the command's own name, it is no longer found and the command goes to the end.
  Remove(command.Name);
  auto it = std::find_if(Items_.begin(), Items_.end(), [&](const TCommand& c) { return c.Name == before; });
  Items_.insert(it, std::move(command));
}

void TCommandList::Remove(const AnsiString& name) {
  Items_.erase(std::remove_if(Items_.begin(), Items_.end(), [&](const TCommand& c) { return c.Name == name; }),
               Items_.end());
}

const TCommand* TCommandList::Find(const AnsiString& name) const {
  auto it = std::find_if(Items_.begin(), Items_.end(), [&](const TCommand& c) { return c.Name == name; });
  // The pointer leads into the vector, so it holds only until the list next changes.
  return it != Items_.end() ? &*it : nullptr;
}

const TCommand* TCommandList::ForKey(uint16_t key, TShiftState shift, std::optional<TCommandScope> scope) const {
  for (const TCommand& command : Items_) {
    if (scope && command.Scope != *scope) continue;
    // A disabled command is passed over, letting a later one with the same key run.
    if (command.HasKey(key, shift) && command.IsEnabled()) return &command;
  }
  return nullptr;
}

bool TCommandList::ExecuteKey(uint16_t key, TShiftState shift, std::optional<TCommandScope> scope) const {
  const TCommand* command = ForKey(key, shift, scope);
  if (!command) return false;
  // A press the gate refuses is taken all the same: it does nothing else.
  if (CurrentKeyPressMayRunCommand()) command->Run();
  return true;
}
