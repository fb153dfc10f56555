// TCommandList without a window: the key text a menu shows, which command
// a key runs (its modifiers exactly, its scope, whether it applies now),
// and the order a menu shows them in as commands are added and replaced.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "controls/Command.h"

namespace {

// Checks the spelling of shortcuts, the choice of the command a key runs, and the order of the
// list as commands come and go. The fixture's commands call back into it: whether one applies is
// looked up in Disabled, and running one appends its name to Ran. A test therefore presses a key
// with ExecuteKey, whose result says whether the key was taken, and reads from Ran which command
// took it.
TEST(ShortCutText, SpellsModifiersInMenuOrderThenTheKey) {
  const struct {
    TShortCut key;
    const char* text;
  } cases[] = {
      {{'C', ssCtrl}, "Ctrl+C"},
      {{'C', ssShift | ssCtrl}, "Ctrl+Shift+C"},
      {{'L', ssAlt | ssShift | ssCtrl}, "Ctrl+Shift+Alt+L"},
      {{VK_F5, 0}, "F5"},
      {{VK_F1 + 11, 0}, "F12"},
      {{VK_INSERT, ssCtrl}, "Ctrl+Ins"},
      {{VK_APPS, 0}, "Menu"},
      {{'7', ssCtrl}, "Ctrl+7"},
      {{VK_F10, ssShift | ssLeft | ssDouble}, "Shift+F10"},  // mouse state is no modifier
      {{}, ""},
      {{0xE5, ssCtrl}, ""},  // a key without a name shows nothing
  };
  for (const auto& c : cases) EXPECT_EQ(ShortCutText(c.key), c.text) << c.text;
}

// Each command records its name when it runs; a row presses one key.
class CommandListTest : public ::testing::Test {
 protected:
  // Copy and CopyRecord differ in Shift alone, Refresh is the one command in the Window scope, and
  // Fit has no key, so each rule of the lookup has a command that would run wrongly if the rule
  // were dropped.
  CommandListTest() {
    List.Add(Command("Copy", {'C', ssCtrl}, TCommandScope::Control));
    List.Add(Command("CopyRecord", {'C', ssCtrl | ssShift}, TCommandScope::Control));
    List.Add(Command("Refresh", {VK_F5, 0}, TCommandScope::Window));
    List.Add(Command("Fit", {}, TCommandScope::Control));
  }
  // The callbacks keep the name as a pointer, so it must outlive the command, as a string literal
  // does. They read Disabled and Ran through this at each call, so a test can change either
  // without adding the command again.
  TCommand Command(const char* name, TShortCut key, TCommandScope scope) {
    return {name, name, key, {}, scope, [this, name] { return !Disabled.count(name); },
            [this, name] { Ran += std::string(Ran.empty() ? "" : ",") + name; }};
  }
  std::string Order() const {
    std::string names;
    for (const TCommand& c : List.Items()) names += (names.empty() ? "" : ",") + c.Name;
    return names;
  }

  TCommandList List;
  std::set<std::string> Disabled;
  std::string Ran;
};

TEST_F(CommandListTest, AKeyRunsTheCommandWithExactlyItsModifiersInTheScopeAsked) {
  const std::optional<TCommandScope> any, control = TCommandScope::Control, window = TCommandScope::Window;
  // The last row presses key 0 without modifiers, which equals Fit's empty shortcut; a plain
  // comparison would run Fit.
  const struct {
    const char* name;
    uint16_t key;
    TShiftState shift;
    std::optional<TCommandScope> scope;
    const char* ran;  // empty: the key runs nothing and is not taken
  } rows[] = {
      {"Ctrl+C copies", 'C', ssCtrl, control, "Copy"},
      {"with Shift it copies the record", 'C', ssCtrl | ssShift, control, "CopyRecord"},
      {"C alone is no command", 'C', 0, control, ""},
      {"Ctrl+Alt+C is none either", 'C', ssCtrl | ssAlt, control, ""},
      {"a held mouse button changes nothing", 'C', ssCtrl | ssLeft, control, "Copy"},
      {"F5 is the window's", VK_F5, 0, window, "Refresh"},
      {"the window asks only its own scope", 'C', ssCtrl, window, ""},
      {"the control asks only its own scope", VK_F5, 0, control, ""},
      {"asked without a scope, any scope", VK_F5, 0, any, "Refresh"},
      {"a command without a key never runs from key 0", 0, 0, any, ""},
  };
  for (const auto& row : rows) {
    Ran.clear();
    // A row whose ran text is not empty expects the key to be taken: "Copy" begins with 'C', so
    // true is expected, while "" begins with its terminating zero, so false is.
    EXPECT_EQ(List.ExecuteKey(row.key, row.shift, row.scope), *row.ran != 0) << row.name;
    EXPECT_EQ(Ran, row.ran) << row.name;
  }
}

TEST_F(CommandListTest, ACommandThatDoesNotApplyLeavesItsKeyUntaken) {
  Disabled.insert("Copy");
  EXPECT_EQ(List.ForKey('C', ssCtrl), nullptr);
  EXPECT_FALSE(List.ExecuteKey('C', ssCtrl));
  EXPECT_EQ(Ran, "");
  Disabled.clear();
  EXPECT_TRUE(List.ExecuteKey('C', ssCtrl));
  EXPECT_EQ(Ran, "Copy");
}

TEST_F(CommandListTest, SecondaryKeysRunTheSameCommand) {
  TCommand copy = Command("Copy", {'C', ssCtrl}, TCommandScope::Control);
  copy.SecondaryShortCuts = {{VK_INSERT, ssCtrl}};
  // Replaces the fixture's Copy, which has the same name, so Ctrl+C is not claimed twice.
  List.Add(copy);
  EXPECT_TRUE(List.ExecuteKey(VK_INSERT, ssCtrl));
  EXPECT_FALSE(List.ExecuteKey(VK_INSERT, 0));
  EXPECT_EQ(Ran, "Copy");
}

TEST_F(CommandListTest, AddReplacesInPlaceInsertGoesBeforeItsNeighbourRemoveTakesOut) {
  EXPECT_EQ(Order(), "Copy,CopyRecord,Refresh,Fit");
  List.Add(Command("Refresh", {VK_F5, ssCtrl}, TCommandScope::Window));
  EXPECT_EQ(Order(), "Copy,CopyRecord,Refresh,Fit") << "a command of the same name keeps its place";
  EXPECT_EQ(List.Find("Refresh")->ShortCut, (TShortCut{VK_F5, ssCtrl}));
  List.Insert(Command("Find", {'F', ssCtrl}, TCommandScope::Control), "Copy");
  EXPECT_EQ(Order(), "Find,Copy,CopyRecord,Refresh,Fit");
  // Fit is already last in the list; it leaves that place and goes in before Copy.
  List.Insert(Command("Fit", {}, TCommandScope::Control), "Copy");
  EXPECT_EQ(Order(), "Find,Fit,Copy,CopyRecord,Refresh") << "moved, not doubled";
  // With no neighbour of that name to go before, the command goes to the end.
  List.Insert(Command("Last", {}, TCommandScope::Control), "no such command");
  List.Remove("CopyRecord");
  List.Remove("no such command");
  EXPECT_EQ(Order(), "Find,Fit,Copy,Refresh,Last");
  EXPECT_EQ(List.Find("CopyRecord"), nullptr);
}

TEST_F(CommandListTest, ACommandMayReplaceItselfWhileItRuns) {
  // The callback replaces the very command it belongs to and then still writes Ran through its
  // captured this, so the list must keep the running callback alive until it returns. The empty
  // function before it stands where the others check Disabled; a command without that check always
  // applies.
  List.Add({"Swap", "Swap", {'S', ssCtrl}, {}, TCommandScope::Control, {}, [this] {
              List.Add(Command("Swap", {'S', ssCtrl}, TCommandScope::Control));
              Ran = "swapped";
            }});
  EXPECT_TRUE(List.ExecuteKey('S', ssCtrl));
  EXPECT_EQ(Ran, "swapped");
  EXPECT_TRUE(List.ExecuteKey('S', ssCtrl));
  // The second press runs the replacement, which appends its name to the "swapped" left by the
  // first.
  EXPECT_EQ(Ran, "swapped,Swap");
}

}  // namespace
