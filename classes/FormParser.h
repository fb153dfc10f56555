// The text of a form description, parsed into a tree before anything is
// created, so a fault anywhere in the text leaves no half-built form.
//
// The text, one entry per line by convention (whitespace and line breaks are
// free between tokens):
//
//   object FormMain: TFormMain        <- "object" [Name ":"] ClassName
//     Caption = 'Main'#13#10'window'  <- strings: 'quoted' ('' for a quote),
//     Left = -12                         #nnn or #$hh for a byte, joined
//     Color = clBtnFace                  directly or with + across lines
//     Font.Style = [fsBold, fsItalic] <- numbers, identifiers, [sets]
//     Columns = <                     <- collections: item ... end, in < >
//       item
//         FieldName = 'KEY'
//       end>
//     object Panel1: TPanel           <- nested components follow the
//       ...                              properties
//     end
//   end
//
// Keywords (object, end, item) are matched without regard to case. Bytes
// 0x80..0xFF inside quotes are taken as they are (ANSI text).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "rtl/AnsiString.h"

struct TFormItem;

struct TFormValue {
  enum class TKind { Integer, String, Ident, Set, Collection };
  TKind Kind = TKind::Integer;
  int64_t Integer = 0;
  AnsiString Text;                  // String: the bytes; Ident: the name
  std::vector<AnsiString> Elements; // Set
  std::vector<TFormItem> Items;     // Collection
};

struct TFormProperty {
  AnsiString Path;  // "Left", "Font.Name"
  TFormValue Value;
  int Line = 0;     // line of the property's name, counted from 1
};

struct TFormItem {
  std::vector<TFormProperty> Properties;
  int Line = 0;
};

struct TFormObject {
  AnsiString Name;  // may be empty
  AnsiString ClassName;
  int Line = 0;     // line of its "object"
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
};

// The root object of `text`; EReadError "<what was expected> on line <n>"
// for text that is not a form description.
TFormObject ParseFormText(std::string_view text);
