// Test forms: one built from a description laid out like the program's
// main window (a painted control standing in for the grid, a bottom panel
// holding an edit), and the controls they use.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "controls/Application.h"
#include "controls/CustomControl.h"
#include "controls/Edit.h"
#include "controls/Form.h"
#include "controls/Panel.h"
#include "controls/Screen.h"

// Rectangles in failure messages as left, top, width x height.
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
}

// Stands in for the grid: painted, keeps Tab for itself, takes the focus
// when pressed, and notes the messages that matter to the tests.
class TTestGrid : public TCustomControl {
 public:
  explicit TTestGrid(TComponent* owner);
  const char* ClassName() const override { return "TTestGrid"; }
  std::string Trace;
  int Paints = 0;

 protected:
  bool WantsTab() const override { return true; }
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void WndProc(TMessage& message) override;
};

// An edit that writes CM_CHANGED, CM_ENTER and CM_EXIT into Trace.
class TTraceEdit : public TEdit {
 public:
  using TEdit::TEdit;
  const char* ClassName() const override { return "TTraceEdit"; }
  std::string Trace;

 protected:
  void WndProc(TMessage& message) override;
};

class TTestMainForm : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TTestMainForm"; }

  TTestGrid* Grid1 = nullptr;
  TPanel* Panel1 = nullptr;
  TTraceEdit* Edit1 = nullptr;

  // What FormCreate does, set by a test before creating the form.
  static std::function<void(TTestMainForm&)> CreateAction;
  void FormCreate(TObject* sender);

 protected:
  std::string_view FormDescription() const override;
};

// Creates the test form through the application (the first becomes the
// main form) and frees every form, and any faked resolution, at the end.
class MainFormTest : public ::testing::Test {
 protected:
  ~MainFormTest() override;
  void CreateMainForm();
  // Shows the form as Run would and lets the window system settle.
  void Show();
  TTestMainForm* Form = nullptr;
};
