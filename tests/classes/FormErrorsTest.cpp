// Faulty form descriptions: each fault a tiny text with its exact message
// and the class of the error it raises.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "TestComponents.h"
#include "classes/FormReader.h"
#include "rtl/Exceptions.h"

namespace {

// The kinds of error the table tells apart. ClassOf turns a caught exception into one of them, so
// a new kind needs a line there too.
enum class TErrorClass { Read, ClassNotFound, Component, InvalidOperation };

// One fault: the text to read, and the class and full message of the error it must raise. Name
// becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores only.
struct TFaultCase {
  const char* Name;
  const char* Text;
  TErrorClass Class;
  const char* Message;
};

// Lets a failing test show the row by its name; without it GoogleTest would print the bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const TFaultCase& c) { return out << c.Name; }

// A form around one component, so the interesting line is line 3.
#define IN_GRID(lines) "object Form1: TTestForm\n  object Grid1: TTestControl\n" lines "\n  end\nend\n"

const TFaultCase FaultCases[] = {
    // Text that is not a form description.
    {"EmptyText", "", TErrorClass::Read, "'object' expected on line 1"},
    {"NoClassAfterObject", "object\n", TErrorClass::Read, "Identifier expected on line 2"},
    {"NoClassAfterColon", "object Form1:\nend", TErrorClass::Read, "Identifier expected on line 2"},
    {"MissingEquals", IN_GRID("    Left 3"), TErrorClass::Read, "'=' expected on line 3"},
    {"MissingValue", IN_GRID("    Left = ]"), TErrorClass::Read, "Property value expected on line 3"},
    {"UnterminatedString", IN_GRID("    Caption = 'abc\n    Left = 1"), TErrorClass::Read,
     "Unterminated string on line 3"},
    {"CharCodeAbove255", IN_GRID("    Caption = 'a'#256"), TErrorClass::Read, "Invalid character code on line 3"},
    {"CharCodeWithoutDigits", IN_GRID("    Caption = #x"), TErrorClass::Read, "Invalid character code on line 3"},
    {"NumberRunningIntoLetters", IN_GRID("    Left = 12ab"), TErrorClass::Read, "Invalid number on line 3"},
    {"NumberWithFraction", IN_GRID("    Left = 1.5"), TErrorClass::Read, "Invalid number on line 3"},
    {"NumberBeyond64Bits", IN_GRID("    Left = 9223372036854775808"), TErrorClass::Read,
     "Invalid number on line 3"},
    {"StrayCharacter", IN_GRID("    Left = @"), TErrorClass::Read, "Invalid character '@' on line 3"},
    {"ControlCharacter", IN_GRID("    Left = \x01"), TErrorClass::Read, "Invalid character #1 on line 3"},
    {"PlusWithoutString", IN_GRID("    Caption = 'a' +\n      Left"), TErrorClass::Read,
     "String expected on line 4"},
    {"SetWithoutComma", IN_GRID("    Options = [toPartialKey toWholeWord]"), TErrorClass::Read,
     "']' expected on line 3"},
    {"SetOfNumbers", IN_GRID("    Options = [1]"), TErrorClass::Read, "Identifier expected on line 3"},
    {"CollectionWithoutItem", IN_GRID("    Items = <\n      Caption = 'x'>"), TErrorClass::Read,
     "'>' expected on line 4"},
    {"ItemWithoutEnd", IN_GRID("    Items = <\n      item\n        Width = 3>"), TErrorClass::Read,
     "Identifier expected on line 5"},
    {"PropertyAfterChild",
     "object Form1: TTestForm\n  object Grid1: TTestControl\n  end\n  Caption = 'x'\nend\n",
     TErrorClass::Read, "'end' expected on line 4"},
    {"MissingEnd", "object Form1: TTestForm\n  Caption = 'x'", TErrorClass::Read, "'end' expected on line 2"},
    {"TextAfterTheEnd", "object Form1: TTestForm\nend\nobject", TErrorClass::Read,
     "End of text expected on line 3"},

    // Text that asks for what does not exist or cannot be.
    {"RootOfAnotherClass", "object Form1: TTestControl\nend\n", TErrorClass::Read,
     "The form is a TTestForm, not a TTestControl on line 1"},
    {"UnknownClass", "object Form1: TTestForm\n  object X1: TNoSuchClass\n  end\nend\n",
     TErrorClass::ClassNotFound, "Class TNoSuchClass not found on line 2"},
    {"AbstractClass", "object Form1: TTestForm\n  object X1: TTestAbstract\n  end\nend\n",
     TErrorClass::Read, "Cannot create a component of the class TTestAbstract on line 2"},
    {"UnknownProperty", IN_GRID("    Colour = clRed"), TErrorClass::Read,
     "Error reading Grid1.Colour: Property Colour does not exist on line 3"},
    {"UnknownRootProperty", "object Form1: TTestForm\n  Left = 1\n  Colour = 2\nend\n", TErrorClass::Read,
     "Error reading Form1.Colour: Property Colour does not exist on line 3"},
    {"UnknownSubProperty", IN_GRID("    Font.Weight = 700"), TErrorClass::Read,
     "Error reading Grid1.Font.Weight: Property Weight does not exist on line 3"},
    {"PathThroughAString", IN_GRID("    Caption.Size = 1"), TErrorClass::Read,
     "Error reading Grid1.Caption.Size: Invalid property path on line 3"},
    {"ObjectGivenAValue", IN_GRID("    Font = 'Arial'"), TErrorClass::Read,
     "Error reading Grid1.Font: Invalid property value on line 3"},
    {"StringForAnInteger", IN_GRID("    Left = '3'"), TErrorClass::Read,
     "Error reading Grid1.Left: Invalid property value on line 3"},
    {"UnknownIdentForAnInteger", IN_GRID("    Left = clRed"), TErrorClass::Read,
     "Error reading Grid1.Left: Invalid property value on line 3"},
    {"NumberForAString", IN_GRID("    Caption = 3"), TErrorClass::Read,
     "Error reading Grid1.Caption: Invalid property value on line 3"},
    {"NotABoolean", IN_GRID("    Visible = Yes"), TErrorClass::Read,
     "Error reading Grid1.Visible: Invalid property value on line 3"},
    {"UnknownEnumValue", IN_GRID("    Border = tbTriple"), TErrorClass::Read,
     "Error reading Grid1.Border: Invalid property value on line 3"},
    {"NumberForAnEnum", IN_GRID("    Border = 1"), TErrorClass::Read,
     "Error reading Grid1.Border: Invalid property value on line 3"},
    {"UnknownSetElement", IN_GRID("    Options = [toPartialKey, toFuzzy]"), TErrorClass::Read,
     "Error reading Grid1.Options: Invalid property value on line 3"},
    {"IntegerOutOfRange", IN_GRID("    Left = 2147483648"), TErrorClass::Read,
     "Error reading Grid1.Left: Value must be between -2147483648 and 2147483647 on line 3"},
    {"CharsetOutOfRange", IN_GRID("    Font.Charset = 256"), TErrorClass::Read,
     "Error reading Grid1.Font.Charset: Value must be between 0 and 255 on line 3"},
    {"SetterRefuses", IN_GRID("    Width = -1"), TErrorClass::InvalidOperation,
     "Error reading Grid1.Width: Width must not be negative on line 3"},
    {"ItemPropertyUnknown", IN_GRID("    Items = <\n      item\n      end\n      item\n        Bogus = 1\n      end>"),
     TErrorClass::Read, "Error reading Grid1.Items[1].Bogus: Property Bogus does not exist on line 7"},
    {"CollectionGivenAString", IN_GRID("    Items = 'x'"), TErrorClass::Read,
     "Error reading Grid1.Items: Invalid property value on line 3"},
    {"UnresolvedReference", IN_GRID("    Source = Link9"), TErrorClass::Read,
     "Error reading Grid1.Source: Component Link9 does not exist on line 3"},
    {"ReferenceOfAnotherClass",
     "object Form1: TTestForm\n  object Panel1: TTestControl\n  end\n  object Grid1: TTestControl\n"
     "    Source = Panel1\n  end\nend\n",
     TErrorClass::Read, "Error reading Grid1.Source: Invalid property value on line 5"},
    {"ReferenceGivenAString", IN_GRID("    Source = 'Link1'"), TErrorClass::Read,
     "Error reading Grid1.Source: Invalid property value on line 3"},
    {"UnknownMethod", IN_GRID("    OnClick = GridClick"), TErrorClass::Read,
     "Error reading Grid1.OnClick: Method GridClick does not exist on line 3"},
    {"MethodOfAnotherSignature", IN_GRID("    OnClick = ItemClick"), TErrorClass::Read,
     "Error reading Grid1.OnClick: Method ItemClick does not have the parameters of the event on line 3"},
    {"DuplicateName",
     "object Form1: TTestForm\n  object Link1: TTestLink\n  end\n  object LINK1: TTestLink\n  end\nend\n",
     TErrorClass::Component, "A component named LINK1 already exists on line 4"},
    {"InvalidName", "object Form1: TTestForm\n  object 1: TTestLink\n  end\nend\n", TErrorClass::Read,
     "Identifier expected on line 2"},
    {"DottedName", "object Form1: TTestForm\n  object A.B: TTestLink\n  end\nend\n", TErrorClass::Component,
     "'A.B' is not a valid component name on line 2"},
    {"FieldOfAnotherClass", "object Form1: TTestForm\n  object Control1: TTestLink\n  end\nend\n",
     TErrorClass::Component, "Field TTestForm.Control1 cannot hold a TTestLink on line 2"},
};

#undef IN_GRID

// The first cast that fits decides, so a class derived from another one in this list has to be
// tested ahead of it. The last return is there only to give a value; the test has already been
// marked as failed by then.
TErrorClass ClassOf(const Exception& e) {
  if (dynamic_cast<const EClassNotFound*>(&e)) return TErrorClass::ClassNotFound;
  if (dynamic_cast<const EReadError*>(&e)) return TErrorClass::Read;
  if (dynamic_cast<const EComponentError*>(&e)) return TErrorClass::Component;
  if (dynamic_cast<const EInvalidOperation*>(&e)) return TErrorClass::InvalidOperation;
  ADD_FAILURE() << "unexpected exception class for: " << e.Message();
  return TErrorClass::Read;
}

// Takes one row of the table as its parameter, so each fault is a test of its own and one that
// fails does not hide the rest.
class FormErrorsTest : public ::testing::TestWithParam<TFaultCase> {};

TEST_P(FormErrorsTest, shouldRaiseTheExactError) {
  const TFaultCase& c = GetParam();
  // Each row gets a new form, as a fault found late may leave components in it; they go with the
  // form when the test ends.
  auto form = std::make_unique<TTestForm>(nullptr);
  try {
    ReadComponentText(*form, c.Text);
    // FAIL leaves the test at once, so a text read without error does not go on to the checks of a
    // message.
    FAIL() << "no error for " << c.Name;
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), c.Message);
    // The handler takes the base class, so an error of the wrong kind still gets here and is
    // reported with its message. Class and message are checked apart, since the right words could
    // come with the wrong class.
    EXPECT_EQ(ClassOf(e), c.Class);
  }
}

// The function at the end names each test after its row instead of its number, so one fault can be
// run alone by a filter such as *UnknownClass.
INSTANTIATE_TEST_SUITE_P(Faults, FormErrorsTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A plain TEST runs once and without a row of the table; GoogleTest lists it under FormErrorsTest,
// apart from the rows under Faults/FormErrorsTest.
TEST(FormErrorsTest, shouldCreateNothingWhenTheTextIsMalformedAnywhere) {
  TTestForm form(nullptr);
  EXPECT_THROW(ReadComponentText(form, "object Form1: TTestForm\n  object Grid1: TTestControl\n"
                                       "  end\n  object Grid2: TTestControl\n    Left = 'x\n  end\nend\n"),
               EReadError);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.Name(), "");
}

// Text nested far deeper than any form ends in an error, not in the end of
// the stack; the level that goes too deep names its line.
TEST(FormErrorsTest, shouldRefuseNestingWithoutBound) {
  // Far past the limit of 200, and deep enough that a reader calling itself for each level without
  // a bound would be likely to use up the stack.
  const int levels = 100000;
  std::string objects = "object Form1: TTestForm\n";
  std::string collections = "object Form1: TTestForm\n  object Grid1: TTestControl\n";
  for (int i = 0; i < levels; ++i) {
    // No level is ever closed. The missing ends do not matter, because the reader has to give up
    // on the way down, long before it gets to the end of the text.
    objects += "object C" + std::to_string(i) + ": TTestControl\n";
    // Each line opens a collection and an item within the item before it, and the two together
    // count as one level.
    collections += "Items = < item\n";
  }
  struct Case { const char* name; std::string text; const char* message; };
  const Case cases[] = {
      {"objects", objects, "Nesting deeper than 200 levels on line 201"},
      {"collections", collections, "Nesting deeper than 200 levels on line 201"},
  };
  for (const Case& c : cases) {
    TTestForm form(nullptr);
    try {
      ReadComponentText(form, c.text);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the second text is tried even if the
      // first is read.
      ADD_FAILURE() << c.name << " read without error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
  }
}

TEST(FormErrorsTest, shouldReadNestingAsDeepAsTheLimit) {
  std::string text = "object Form1: TTestForm\n";
  // The form is level 1 and the loop adds 199 more, from C1 to C199, which makes exactly 200. The
  // next loop closes all of them, the form included, hence its 200 rounds.
  for (int i = 1; i < 200; ++i) text += "object C" + std::to_string(i) + ": TTestControl\n";
  for (int i = 0; i < 200; ++i) text += "end\n";
  TTestForm form(nullptr);
  ReadComponentText(form, text);
  // The form owns every component, however deep it is nested, so the count is 199 and not 1.
  // ASSERT stops the test here if components are missing, before the last ones are fetched by
  // index.
  ASSERT_EQ(form.ComponentCount(), 199);
  // Nesting shows in the parent instead: the innermost component, C199 at index 198, has C198 as
  // its parent.
  EXPECT_EQ(form.Components(198)->GetParentComponent(), form.Components(197));
}

TEST(FormErrorsTest, shouldRaiseAnErrorNamingALineForEveryCutOffDescription) {
  // One sound description with many kinds of token in it, so that the cuts fall inside each of
  // them: a doubled quote, character codes, a string joined over two lines, a hex number, sets, a
  // collection, and a reference to Link1 ahead of its object.
  const std::string full =
      "object Form1: TTestForm\n  Caption = 'It''s'#13#10'x' +\n    'y'\n  OnCreate = FormCreate\n"
      "  object Grid1: TTestControl\n    Left = -3\n    Options = [toPartialKey, toWholeWord]\n"
      "    Font.Style = [fsBold]\n    Source = Link1\n    Items = <\n      item\n        Width = $50\n"
      "      end>\n  end\n  object Link1: TTestLink\n  end\nend\n";
  // regex_match compares the whole message, so the line has to be its very end.
  const std::regex namesALine(".* on line [0-9]+");
  // Tries every length from the empty text on. The bound leaves out the cut that loses only the
  // last newline, since that text is still complete: the longest one tried ends in "en".
  for (size_t length = 0; length + 1 < full.size(); ++length) {
    TTestForm form(nullptr);
    try {
      ReadComponentText(form, full.substr(0, length));
      ADD_FAILURE() << "read without error when cut at " << length;
    } catch (const EReadError& e) {
      // Only EReadError is caught, so a cut that raises another class ends the test as a failure.
      // The length is printed to show which cut it was.
      EXPECT_TRUE(std::regex_match(e.Message(), namesALine)) << length << ": " << e.Message();
    }
  }
  TTestForm form(nullptr);
  // The counterpart to the cuts: the uncut text is read without error, so the failures above come
  // from the cutting and not from a mistake in the description.
  EXPECT_NO_THROW(ReadComponentText(form, full));
}

}  // namespace
