// What the main window's tests share: the program's window made from its
// description and shown for each test, and freed after it; the test's own
// records; the mouse on the grid, sent where the window system sends it.
#pragma once

#include <QWidget>
#include <gtest/gtest.h>

#include <string>

#include "forms/FrmQuillmark/FrmQuillmark.h"
#include "support/PacketFixture.h"

class MainWindowTest : public ::testing::Test {
 public:
  MainWindowTest();
  ~MainWindowTest() override;

  // A window just made, as at the start of a test.
  void Remake();
  // The window reads the sample beside the test; the tests load their own.
  void Load(const std::string& csv);

  QWidget* GridWidget() const;
  // A press and a release of `button` in the middle of `r` on the grid;
  // what they set off is left to the caller to handle.
  void ClickGrid(const TRect& r, Qt::MouseButton button);
  // The title's right edge pressed, dragged to `x` and let go.
  void DragTitleEdge(int column, int x);

  TInvariantFormatSettings Settings;
  TTempDir Dir;
  TFormQuillmark* Form = nullptr;

 private:
  void Make();
};
