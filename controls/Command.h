// Commands: what a menu entry and its keys do, held once. A menu shows a
// list of them with each one's key text, made from the key itself; key
// handling looks the key up in the same list, so the two cannot disagree.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controls/InputTypes.h"
#include "rtl/AnsiString.h"

// A key with the modifiers that must be down with it (Shift, Ctrl, Alt;
// mouse buttons and double clicks play no part). Key 0 is no key.
struct TShortCut {
  uint16_t Key = 0;
  TShiftState Shift = 0;

  bool Empty() const { return Key == 0; }
  bool Matches(uint16_t key, TShiftState shift) const;
  bool operator==(const TShortCut& other) const = default;
};

// "Ctrl+Shift+C", "F5", "Ctrl+Ins": modifiers in that order, then the key;
// empty for no key. Spelt as desktop menus show keys, which also reads
// back as a key sequence.
AnsiString ShortCutText(TShortCut shortCut);

// Where a command's keys work: only while the control that lists it has
// the focus, or wherever the focus is in its window.
enum class TCommandScope : uint8_t { Control, Window };

struct TCommand {
  AnsiString Name;     // stays the same whatever the caption says
  AnsiString Caption;  // the menu entry's text
  TShortCut ShortCut;  // shown beside the entry
  std::vector<TShortCut> SecondaryShortCuts;  // do the same, not shown
  TCommandScope Scope = TCommandScope::Control;
  std::function<bool()> Enabled;  // empty: always applies
  std::function<void()> Execute;

  bool IsEnabled() const { return !Enabled || Enabled(); }
  // Runs a copy of Execute: a command may change the list it is in.
  void Run() const;
  bool HasKey(uint16_t key, TShiftState shift) const;
};

// Commands in the order a menu shows them.
class TCommandList {
 public:
  // Appends, or replaces the command of the same name where it stands.
  void Add(TCommand command);
  // Puts the command before the one named `before` (at the end when there
  // is none), taking out any of the same name first.
  void Insert(TCommand command, const AnsiString& before);
  void Remove(const AnsiString& name);
  const TCommand* Find(const AnsiString& name) const;
  const std::vector<TCommand>& Items() const { return Items_; }

  // The command that the key runs now: the first listed with it, in
  // `scope` (either scope when none is given), that applies. None when no
  // command has the key, or none that has it applies.
  const TCommand* ForKey(uint16_t key, TShiftState shift,
                         std::optional<TCommandScope> scope = std::nullopt) const;
  // Runs the command the key runs now; false when there is none.
  bool ExecuteKey(uint16_t key, TShiftState shift, std::optional<TCommandScope> scope = std::nullopt) const;

 private:
  std::vector<TCommand> Items_;
};
