// What the controls store in a form description: only what differs from
// their defaults, nested as they sit, and read back to the same text.
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "TestForms.h"
#include "classes/FormReader.h"
#include "classes/FormWriter.h"

namespace {

// The block that describes `name`, from its "object" line to its "end".
AnsiString BlockOf(const AnsiString& text, const AnsiString& name) {
  // Steps back to the line's start so that its indentation is included. For an object on the first
  // line rfind finds no newline, and npos + 1 wraps to 0.
  const size_t start = text.rfind('\n', text.find("object " + name + ":")) + 1;
  // The first 'o' of the line is that of "object", so its distance from the start is the number of
  // blanks: 2 for Panel1.
  const size_t indent = text.find('o', start) - start;
  // Only an "end" with the same indentation closes the block. The edit's "end" inside Panel1 has
  // four blanks and is passed over.
  const size_t end = text.find("\n" + AnsiString(indent, ' ') + "end\n", start);
  // The length takes in the newline before "end", the indentation, the word and its own newline: 1
  // + 2 + 3 + 1 = 7 for Panel1, which is indent + 5.
  return text.substr(start, end + indent + 5 - start);
}

class DescriptionTest : public MainFormTest {};

TEST_F(DescriptionTest, ControlsWithTheirDefaultsStoreOnlyPlaceTabOrderAndText) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  auto* panel = new TPanel(form);
  panel->SetName("Panel1");
  panel->SetParent(form);
  panel->SetBounds(0, 200, 320, 40);
  auto* edit = new TEdit(form);
  edit->SetName("Edit1");
  edit->SetParent(panel);
  edit->SetBounds(8, 8, 121, 21);
  const AnsiString text = WriteComponentText(*form);
  EXPECT_EQ(BlockOf(text, "Panel1"),
            "  object Panel1: TPanel\n"
            "    Left = 0\n    Top = 200\n    Width = 320\n    Height = 40\n"
            "    Caption = 'Panel1'\n    TabOrder = 0\n"
            "    object Edit1: TEdit\n"
            "      Left = 8\n      Top = 8\n      Width = 121\n      Height = 21\n"
            "      TabOrder = 0\n      Text = 'Edit1'\n"
            "    end\n"
            "  end\n");
}

TEST_F(DescriptionTest, TheTestMainWindowReadsBackToTheSameDescription) {
  CreateMainForm();
  const AnsiString written = WriteComponentText(*Form);
  EXPECT_NE(written.find("Align = alBottom"), AnsiString::npos);
  EXPECT_NE(written.find("Font.Name = 'MS Sans Serif'"), AnsiString::npos) << "the form's own font";
  EXPECT_EQ(BlockOf(written, "Edit1").find("Font."), AnsiString::npos) << "the edit follows the form's font";
  // A fresh form takes the text, so a property lost or altered in reading shows up when it is
  // written again.
  TTestMainForm again(nullptr);
  ReadComponentText(again, written);
  EXPECT_EQ(WriteComponentText(again), written);
}

}  // namespace
