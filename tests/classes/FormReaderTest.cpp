// Reading form descriptions: creation order, settings taken while read,
// references and events resolved afterwards in read order, then Loaded.
#include <gtest/gtest.h>

#include <memory>

#include "TestComponents.h"
#include "classes/FormReader.h"
#include "classes/Graphics.h"
#include "rtl/Exceptions.h"

namespace {

// Shaped like the main window: a grid and an edit in a panel both name a
// data source listed after them; the data source names a table listed
// after it too.
constexpr const char* ForwardReferences = R"(object Form1: TTestForm
  Caption = 'Main'
  OnCreate = FormCreate
  object Grid1: TTestControl
    Left = 3
    Source = Link1
    OnClick = ControlClick
  end
  object Panel1: TTestControl
    Left = 5
    object Control1: TTestControl
      Source = Link1
      Field = 'KEYINTIME'
    end
  end
  object Table1: TTestLink
  end
  object Link1: TTestLink
    Target = Table1
  end
end
)";

// The trace is one string shared by the whole process, so SetUp empties it before each test;
// otherwise entries left by an earlier test would stand in front of the ones compared here. The
// form has no owner and belongs to the fixture, which frees it with everything it owns.
class FormReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { Trace().clear(); }
  std::unique_ptr<TTestForm> Form = std::make_unique<TTestForm>(nullptr);
};

// Grid1 names Link1 long before Link1 exists, so its Source entry comes only after Control1.Field,
// the last plain value. The set-calls carry no mark because they run while csLoading is still set,
// and the Loaded entries carry it because the flag is gone by then. OnCreate and OnClick leave no
// entry, since their setters do not trace.
TEST_F(FormReaderTest, shouldSetPropertiesAsReadAndResolveReferencesInReadOrderBeforeLoaded) {
  ReadComponentText(*Form, ForwardReferences);
  EXPECT_EQ(Trace(),
            "Form1.Caption=Main; "
            "Grid1.Parent=Form1; Grid1.Left=3; "
            "Panel1.Parent=Form1; Panel1.Left=5; "
            "Control1.Parent=Panel1; Control1.Field=KEYINTIME; "
            "Grid1.Source=Link1; Control1.Source=Link1; Link1.Target=Table1; "
            "Form1.Loaded (not loading); Grid1.Loaded (not loading); Panel1.Loaded (not loading); "
            "Control1.Loaded (not loading); Table1.Loaded (not loading); Link1.Loaded (not loading)");
}

TEST_F(FormReaderTest, shouldCreateComponentsOwnedByTheRootInTheOrderListed) {
  ReadComponentText(*Form, ForwardReferences);
  ASSERT_EQ(Form->ComponentCount(), 5);
  const char* names[] = {"Grid1", "Panel1", "Control1", "Table1", "Link1"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Form->Components(i)->Name(), names[i]);
  EXPECT_EQ(Form->Name(), "Form1");
  // Owner and parent differ: Control1 is listed inside Panel1 and has it as parent, yet the form
  // owns it and counts it among its five components.
  EXPECT_EQ(Form->Components(2)->GetParentComponent(), Form->Components(1));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Form->Components(i)->ComponentState() & (csLoading | csReading), 0);
}

// Only Control1 and Link1 are registered as fields of the form; the other components have to be
// found with FindComponent.
TEST_F(FormReaderTest, shouldFillPublishedFieldsByComponentName) {
  ReadComponentText(*Form, ForwardReferences);
  ASSERT_NE(Form->Control1, nullptr);
  EXPECT_EQ(Form->Control1->Name(), "Control1");
  EXPECT_EQ(Form->Control1->Field(), "KEYINTIME");
  ASSERT_NE(Form->Link1, nullptr);
  EXPECT_EQ(Form->Link1->Target(), Form->FindComponent("Table1"));

  // Deleted directly while the form still lives, so the form must clear its pointer or Control1
  // would dangle.
  delete Form->Control1;
  EXPECT_EQ(Form->Control1, nullptr) << "a freed component leaves its field";
}

TEST_F(FormReaderTest, shouldBindEventsToThePublishedMethodsOfTheRoot) {
  ReadComponentText(*Form, ForwardReferences);
  // Drops the entries made while reading, so that only the two handler calls remain to compare.
  Trace().clear();
  Form->OnCreate()(Form.get());
  auto* grid = static_cast<TTestControl*>(Form->FindComponent("Grid1"));
  grid->OnClick()(grid);
  EXPECT_EQ(Trace(), "Form1.FormCreate(Form1) (not loading); Form1.ControlClick(Grid1) (not loading)");
  // The name has to stay with the bound handler, because the writer stores an event by its method
  // name and leaves out a handler without one.
  EXPECT_EQ(grid->OnClick().MethodName(), "ControlClick");
}

TEST_F(FormReaderTest, shouldBindAnEventWithItsOwnSignature) {
  ReadComponentText(*Form, R"(object Form1: TTestForm
  object Grid1: TTestControl
    Items = <
      item
        Caption = 'First'
      end>
    OnItemClick = ItemClick
  end
end)");
  auto* grid = static_cast<TTestControl*>(Form->FindComponent("Grid1"));
  Trace().clear();
  // This event passes the item itself instead of a TObject sender, so the handler can trace the
  // item's caption, First.
  grid->OnItemClick()(grid->Items()->Items(0));
  EXPECT_EQ(Trace(), "Form1.ItemClick(First) (not loading)");
}

TEST_F(FormReaderTest, shouldReadEveryKindOfValue) {
  ReadComponentText(*Form, R"(object Form1: TTestForm
  object Grid1: TTestControl
    Width = $40
    Visible = false
    Caption = 'It''s '#$41'B'#67 +
      ' '#177#164
    Border = TBDOUBLE
    Options = [toWholeWord, toCaseInsensitive]
    Color = clBtnFace
    Font.Name = 'Arial'
    Font.Height = -13
    Font.Style = [fsBold]
    Font.Color = 255
    Items = <
      item
        Caption = 'A'
        Width = 80
        Link = Table1
      end
      item
      end>
  end
  object Table1: TTestLink
  end
end)");
  auto* grid = static_cast<TTestControl*>(Form->FindComponent("Grid1"));
  EXPECT_EQ(grid->Width(), 64);
  EXPECT_FALSE(grid->Visible());
  // A doubled quote gives one quote, #$41 is hexadecimal for A, #67 is decimal for C, and the plus
  // sign carries the literal on to the next line. 177 and 164 are 0xB1 and 0xA4, kept as two
  // single bytes.
  EXPECT_EQ(grid->Caption(), "It's ABC \xB1\xA4");
  // Written as TBDOUBLE in the text: identifiers match without regard to case.
  EXPECT_EQ(grid->Border(), tbDouble);
  EXPECT_EQ(grid->Options(), (TTestOptions{toWholeWord, toCaseInsensitive}));
  EXPECT_EQ(grid->Color(), clBtnFace);
  EXPECT_EQ(grid->Font()->Name(), "Arial");
  EXPECT_EQ(grid->Font()->Height(), -13);
  EXPECT_EQ(grid->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(grid->Font()->Color(), clRed);
  // The text never mentions ParentFont. Setting a font property fires the font's OnChange, and the
  // control's handler for it clears the flag.
  EXPECT_FALSE(grid->ParentFont()) << "a font read from the text is the control's own";
  ASSERT_EQ(grid->Items()->Count(), 2);
  EXPECT_EQ(grid->Items()->Items(0)->Caption(), "A");
  EXPECT_EQ(grid->Items()->Items(0)->Width(), 80);
  EXPECT_EQ(grid->Items()->Items(0)->Link(), Form->FindComponent("Table1"));
  // The second item is empty in the text, so it keeps the 64 its class starts with.
  EXPECT_EQ(grid->Items()->Items(1)->Width(), 64);
}

// The first item's Link is still waiting for Table1 when the second list replaces that item. The
// waiting reference must go with the item, or it would later be applied to an item that is no
// longer there or to the wrong one.
TEST_F(FormReaderTest, shouldReplaceTheItemsOfACollectionListedTwice) {
  ReadComponentText(*Form, R"(object Form1: TTestForm
  object Grid1: TTestControl
    Items = <
      item
        Link = Table1
      end>
    Items = <
      item
        Caption = 'Second'
      end>
  end
  object Table1: TTestLink
  end
end)");
  auto* grid = static_cast<TTestControl*>(Form->FindComponent("Grid1"));
  ASSERT_EQ(grid->Items()->Count(), 1);
  EXPECT_EQ(grid->Items()->Items(0)->Caption(), "Second");
  EXPECT_EQ(grid->Items()->Items(0)->Link(), nullptr);
}

// The root is not among its own components, so the lookup has to consider it separately. FORM1
// also shows that the name is matched without regard to case.
TEST_F(FormReaderTest, shouldResolveAReferenceToTheRootItself) {
  ReadComponentText(*Form, R"(object Form1: TTestForm
  object Table1: TTestLink
    Watched = FORM1
  end
end)");
  auto* table = static_cast<TTestLink*>(Form->FindComponent("Table1"));
  EXPECT_EQ(table->Watched(), Form.get());
}

TEST_F(FormReaderTest, shouldLeaveNoComponentLoadingAndCallNoLoadedAfterAnError) {
  EXPECT_THROW(ReadComponentText(*Form, R"(object Form1: TTestForm
  object Grid1: TTestControl
    Source = Nowhere
  end
end)"),
               EReadError);
  // Grid1 was created and given its parent before the unknown name failed, and it stays owned by
  // the form. No Loaded entry follows, but the loading flags must still be taken off both
  // components.
  EXPECT_EQ(Trace(), "Grid1.Parent=Form1");
  ASSERT_EQ(Form->ComponentCount(), 1);
  EXPECT_EQ(Form->ComponentState() & (csLoading | csReading), 0);
  EXPECT_EQ(Form->Components(0)->ComponentState() & (csLoading | csReading), 0);
}

}  // namespace
