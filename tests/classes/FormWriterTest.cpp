// Writing form descriptions: only what is stored, in the notation the
// reader takes, so a description survives a round trip unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "TestComponents.h"
#include "classes/FormReader.h"
#include "classes/FormWriter.h"
#include "classes/Graphics.h"

namespace {

// Written by the writer itself: reading it and writing again must give it
// back byte for byte.
constexpr const char* Canonical = R"(object Form1: TTestForm
  Caption = 'Main window'
  OnCreate = FormCreate
  object Grid1: TTestControl
    Left = 0
    Width = 688
    Caption = 'It''s'#13#10'two lines, '#177#164
    Border = tbNone
    Options = [toPartialKey, toWholeWord]
    Color = clBtnFace
    Font.Charset = CHINESEBIG5_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Pitch = fpFixed
    Font.Style = [fsBold, fsStrikeOut]
    ParentFont = False
    Source = Link1
    Items = <
      item
        Caption = 'A'
        Link = Table1
      end
      item
        Width = 80
      end>
    OnClick = ControlClick
    OnItemClick = ItemClick
  end
  object Panel1: TTestControl
    Left = 0
    Width = 0
    Visible = False
    Color = 1193046
    Items = <>
    object Control1: TTestControl
      Left = 2
      Width = 127
      Field = 'KEYINTIME'
      Options = []
      Source = Link1
      Items = <>
    end
  end
  object Link1: TTestLink
    Left = 128
    Top = 144
    Target = Table1
  end
  object Table1: TTestLink
    Tag = -5
    Watched = Form1
  end
end
)";

// Byte equality also fixes the order. Properties follow their registration order, and the form
// lists the controls parented to it before components without a parent, which is why the links
// stand last in the text. Left and Width appear even at 0 because they are registered without a
// default.
TEST(FormWriterTest, shouldWriteBackWhatItReadByteForByte) {
  TTestForm form(nullptr);
  ReadComponentText(form, Canonical);
  EXPECT_EQ(WriteComponentText(form), Canonical);
}

// The second form reads the writer's output, not the constant, so a mistake the reader and writer
// share is caught by the values checked here: control characters, high bytes, a named charset, a
// forward reference and an empty set.
TEST(FormWriterTest, shouldGiveTheSameComponentsWhenItsTextIsReadAgain) {
  TTestForm first(nullptr);
  ReadComponentText(first, Canonical);
  TTestForm second(nullptr);
  ReadComponentText(second, WriteComponentText(first));
  auto* grid = static_cast<TTestControl*>(second.FindComponent("Grid1"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Caption(), "It's\r\ntwo lines, \xB1\xA4");
  EXPECT_EQ(grid->Font()->Charset(), CHINESEBIG5_CHARSET);
  EXPECT_EQ(grid->Source(), second.FindComponent("Link1"));
  // The empty set must be written out as []. If it were left out, the second control would keep
  // its initial toCaseInsensitive and toPartialKey.
  EXPECT_EQ(second.Control1->Options(), TTestOptions{});
}

// The lines written for one control "Grid1" on a form that also holds
// "Link1", joined by "; ".
std::string WrittenControl(const std::function<void(TTestControl&, TTestLink&)>& setup) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* grid = new TTestControl(&form);
  grid->SetName("Grid1");
  // Without a parent the grid would not be written at all: the form lists controls parented to it
  // and components whose HasParent is false, and a control always answers true.
  grid->SetParentComponent(&form);
  auto* link = new TTestLink(&form);
  link->SetName("Link1");
  // The setup may delete the link, so neither the reference nor the pointer may be used after this
  // call.
  setup(*grid, *link);
  std::istringstream text(WriteComponentText(form));
  std::string line, body;
  bool inGrid = false;
  while (std::getline(text, line)) {
    // Indentation is removed so that the expected strings need not depend on nesting depth.
    line.erase(0, line.find_first_not_of(' '));
    if (line == "object Grid1: TTestControl") {
      inGrid = true;
    } else if (inGrid && line == "end") {
      // Only a bare "end" stops the scan. The last item of a collection closes with "end>" and
      // passes, but an earlier item would close with "end" and cut the result short, so a setup
      // adds at most one item.
      break;
    } else if (inGrid) {
      body += (body.empty() ? "" : "; ") + line;
    }
  }
  return body;
}

// Name becomes part of the test's name, so it must be unique and made of letters and digits. Setup
// changes a fresh control, and Written is the joined text expected afterwards.
struct TStoredCase {
  const char* Name;
  std::function<void(TTestControl&, TTestLink&)> Setup;
  const char* Written;
};

// Lets GoogleTest print a failing case by its name instead of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TStoredCase& c) { return out << c.Name; }

// Each expected string has Left, Width and Items, which are written whatever their value; the rest
// shows what the setup added. In the font case, changing the size also clears ParentFont, and that
// makes both the font and the flag stored.
const TStoredCase StoredCases[] = {
    {"FreshControlStoresOnlyWhatHasNoDefault", [](TTestControl&, TTestLink&) {},
     "Left = 0; Width = 0; Items = <>"},
    {"ReferenceStoredWheneverSet", [](TTestControl& g, TTestLink& l) { g.SetSource(&l); },
     "Left = 0; Width = 0; Source = Link1; Items = <>"},
    {"ReferenceForgottenWhenItsTargetIsFreed", [](TTestControl& g, TTestLink& l) {
       g.SetSource(&l);
       // The control asked for notice when it took the link, so this delete sets its Source back
       // to null before the writer looks.
       delete &l;
     },
     "Left = 0; Width = 0; Items = <>"},
    {"StringStoredWheneverNotEmpty", [](TTestControl& g, TTestLink&) { g.SetField("KEYINTIME"); },
     "Left = 0; Width = 0; Field = 'KEYINTIME'; Items = <>"},
    {"StringEmptiedAgainIsNotStored", [](TTestControl& g, TTestLink&) {
       g.SetField("KEYINTIME");
       g.SetField("");
     },
     "Left = 0; Width = 0; Items = <>"},
    {"SetAtItsDefaultIsNotStored", [](TTestControl& g, TTestLink&) {
       // Moves away from the default first. A fresh control already holds it, so setting it
       // directly would return early and prove nothing about going back.
       g.SetOptions({toPartialKey});
       g.SetOptions({toCaseInsensitive, toPartialKey});
     },
     "Left = 0; Width = 0; Items = <>"},
    {"EmptySetDiffersFromItsDefault", [](TTestControl& g, TTestLink&) { g.SetOptions({}); },
     "Left = 0; Width = 0; Options = []; Items = <>"},
    {"BooleanAwayFromItsDefault", [](TTestControl& g, TTestLink&) { g.SetVisible(false); },
     "Left = 0; Width = 0; Visible = False; Items = <>"},
    {"ColourByNameOrByNumber", [](TTestControl& g, TTestLink&) { g.SetColor(clBtnFace); },
     "Left = 0; Width = 0; Color = clBtnFace; Items = <>"},
    {"FontStoredOnceTheControlHasItsOwn", [](TTestControl& g, TTestLink&) { g.Font()->SetSize(10); },
     "Left = 0; Width = 0; Font.Charset = DEFAULT_CHARSET; Font.Color = clWindowText; Font.Height = -13; "
     "Font.Name = 'MS Sans Serif'; Font.Style = []; ParentFont = False; Items = <>"},
    {"HandlerSetByCodeWithoutAMethodNameIsNotStored",
     [](TTestControl& g, TTestLink&) { g.SetOnClick([](TObject*) {}); },
     "Left = 0; Width = 0; Items = <>"},
    {"ItemsAtTheirDefaultsStillListed", [](TTestControl& g, TTestLink&) { g.Items()->Add(); },
     "Left = 0; Width = 0; Items = <; item; end>"},
};

class StoredRulesTest : public ::testing::TestWithParam<TStoredCase> {};

TEST_P(StoredRulesTest, shouldWriteExactlyTheStoredProperties) {
  EXPECT_EQ(WrittenControl(GetParam().Setup), GetParam().Written);
}

// The last argument names each test after its case; without it the cases would only be numbered.
INSTANTIATE_TEST_SUITE_P(Rules, StoredRulesTest, ::testing::ValuesIn(StoredCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
