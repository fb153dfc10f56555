// What the fuzz targets do with a packet the engine accepted: every value
// shown as text, every order and a locate on every field, so that readers and
// the code after them meet whatever a hostile packet can hold.
#pragma once

#include "engine/Table.h"
#include "rtl/Exceptions.h"
#include "tools/PacketDump.h"

inline void ExerciseTable(engine::PacketContents contents) {
  for (uint32_t r = 0; r < contents.Store.RowCount() && r < 64; ++r)
    for (size_t f = 0; f < contents.Fields.size(); ++f)
      tools::DisplayText(contents.Store.GetValue(r, f), contents.Fields[f]);
  engine::Table table(std::move(contents));
  TFormatSettings fs;
  for (int f = 0; f < int(table.Fields().size()); ++f) {
    try {
      table.SetFieldOrder({f});
      table.SelectIndex("i" + table.Fields()[size_t(f)].Name, {f}, {f});
      table.Last();
      for (const char* key : {"1", "", "a", "\xA4\xA4"})
        for (uint8_t options = 0; options < 4; ++options) {
          try {
            table.Locate(f, key, options, fs);
          } catch (const EConvertError&) {
          }
        }
      for (int r = 1; r <= table.RecordCount() && r < 64; ++r) table.GetValue(table.RowAt(r), f);
    } catch (const Exception&) {
    }
  }
}
