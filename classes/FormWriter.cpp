// The form writer: stored properties through the class registry, values in
// the notation the reader takes.
#include "classes/FormWriter.h"

#include "classes/Collection.h"
#include "classes/TypeInfo.h"
#include "rtl/Numbers.h"

namespace {

// 'text' with '' for a quote; control bytes and bytes above 0x7E as #nnn
// outside the quotes, so the text stays plain ASCII whatever reads it.
AnsiString QuoteString(std::string_view text) {
  // The loop below opens quotes only when it meets a character, so empty text would come out as
  // nothing at all; a pair of quotes is returned for it here.
  if (text.empty()) return "''";
  AnsiString result;
  bool quoted = false;
  for (char c : text) {
    // Where char is signed, byte 0xE9 would be -23 and come out as "#-23"; the cast gives 233.
    unsigned char byte = static_cast<unsigned char>(c);
    bool coded = byte < 32 || byte > 126;
    // The state flips when a plain character is met outside quotes or a coded one inside them. For
    // the bytes a, 10, b: a opens the quotes, 10 closes them and adds #10, b opens them again,
    // giving 'a'#10'b'.
    if (coded == quoted) {
      result += '\'';
      quoted = !quoted;
    }
    if (coded)
      result += "#" + IntToStr(byte);
    else
      result += c == '\'' ? AnsiString("''") : AnsiString(1, c);
  }
  // Text ending in a coded byte has closed its quotes already, as in 'a'#10, so a closing quote is
  // added only while one is open.
  if (quoted) result += '\'';
  return result;
}

// Walks the component tree depth first and gathers the text in Text_. One object serves one
// Write(), which moves the text out at the end.
class TFormWriter {
 public:
  explicit TFormWriter(TComponent& root) : Root_(root) {}

  AnsiString Write() {
    WriteComponent(Root_, 0);
    // Text_ is a member, so a plain return would copy it.
    return std::move(Text_);
  }

 private:
  void Line(int depth, std::string_view text) {
    Text_.append(static_cast<size_t>(depth) * 2, ' ');
    Text_ += text;
    Text_ += '\n';
  }

  // Writes the header, the component's own properties, its children one level deeper, then "end".
  // A class without registry information still gets its header, under ClassName(), and its
  // children, but no properties.
  void WriteComponent(TComponent& component, int depth) {
    const TClassInfo* info = ClassInfoOf(component);
    AnsiString className = info ? info->Name() : AnsiString(component.ClassName());
    Line(depth, component.Name().empty() ? "object " + className
                                         : "object " + component.Name() + ": " + className);
    if (info) WriteProperties(component, *info, "", depth + 1);
    // The root is passed at each level of the recursion, not the component whose children are
    // being listed.
    component.GetChildren([&](TComponent* child) { WriteComponent(*child, depth + 1); }, &Root_);
    Line(depth, "end");
  }

  // Writes one line per simple property. An inner object opens no block: its properties stay at
  // the same depth under a longer prefix, so property Size inside Font becomes "Font.Size = ...".
  void WriteProperties(const TPersistent& instance, const TClassInfo& info, const AnsiString& prefix,
                       int depth) {
    for (const TPropInfo* property : info.Properties()) {
      // IsStored() is also false for a null object, collection or component reference, which is
      // why the pointers fetched below and in ValueText() are used without a null check.
      if (!property->IsStored(instance)) continue;
      AnsiString name = prefix + property->Name;
      switch (property->Kind) {
        case TPropKind::Object: {
          TPersistent* inner = property->GetObject(instance);
          if (const TClassInfo* innerInfo = ClassInfoOf(*inner))
            WriteProperties(*inner, *innerInfo, name + ".", depth);
          break;
        }
        case TPropKind::Collection:
          WriteCollection(*property->GetCollection(instance), name, depth);
          break;
        default:
          Line(depth, name + " = " + ValueText(instance, *property));
      }
    }
  }

  // The closing bracket shares the line of the last item's "end", so two items end with "end" and
  // "end>". An empty collection has no such line and needs the "<>" form.
  void WriteCollection(const TCollection& collection, const AnsiString& name, int depth) {
    if (collection.Count() == 0) {
      Line(depth, name + " = <>");
      return;
    }
    Line(depth, name + " = <");
    for (int i = 0; i < collection.Count(); ++i) {
      TCollectionItem* item = collection.Items(i);
      Line(depth + 1, "item");
      // Names inside an item are relative to that item, so the prefix starts empty again.
      if (const TClassInfo* itemInfo = ClassInfoOf(*item)) WriteProperties(*item, *itemInfo, "", depth + 2);
      Line(depth + 1, i + 1 == collection.Count() ? "end>" : "end");
    }
  }

  AnsiString ValueText(const TPersistent& instance, const TPropInfo& property) {
    switch (property.Kind) {
      case TPropKind::Integer:
      case TPropKind::Enumeration: {
        int64_t value = property.GetOrdinal(instance);
        // A value with no name in the table is written as a decimal number; with ColorIdents,
        // 0x0000FF gives clRed and 0x123456 gives 1193046.
        const char* ident = IntToIdent(property.Idents, value);
        return ident ? AnsiString(ident) : IntToStr(value);
      }
      case TPropKind::Boolean:
        return property.GetOrdinal(instance) ? "True" : "False";
      case TPropKind::Set: {
        uint64_t bits = static_cast<uint64_t>(property.GetOrdinal(instance));
        AnsiString text = "[";
        // Elements come out in the order of the name table, and a bit without a name there leaves
        // no trace in the text. With FontStyleIdents, bits 0 and 2 give "[fsBold, fsUnderline]".
        for (const TIdentMapEntry& element : property.Idents) {
          // The range test comes first because shifting a 64-bit value by a negative count or by
          // 64 and more is undefined.
          if (element.Value < 0 || element.Value >= 64 || !(bits & (uint64_t{1} << element.Value)))
            continue;
          // The text already holds "[", so a length above 1 means that an element precedes this
          // one.
          if (text.size() > 1) text += ", ";
          text += element.Name;
        }
        return text + "]";
      }
      case TPropKind::String:
        return QuoteString(property.GetString(instance));
      case TPropKind::Component: {
        TComponent* target = property.GetComponent(instance);
        return target->Name();
      }
      case TPropKind::Event:
        return property.GetMethodName(instance);
      // WriteProperties() deals with these two kinds itself and does not pass them here.
      case TPropKind::Object:
      case TPropKind::Collection:
        break;
    }
    return {};
  }

  TComponent& Root_;
  AnsiString Text_;
};

}  // namespace

AnsiString WriteComponentText(TComponent& root) { return TFormWriter(root).Write(); }
