// Helpers for the engine tests: fields and tables built in code, packets
// loaded or refused, and (PacketBytes.h) packets assembled byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "PacketBytes.h"
#include "engine/PacketContents.h"
#include "engine/PacketFormat.h"
#include "engine/Table.h"
#include "rtl/Exceptions.h"

namespace enginetest {

using engine::FieldDesc;
using engine::FieldType;
using engine::MakeField;

inline engine::PacketContents MakeContents(std::vector<FieldDesc> fields) {
  engine::PacketContents c;
  c.Fields = std::move(fields);
  c.Store = engine::RecordStore(c.Fields);
  return c;
}

// A field of each kind of fixed size and of the two text kinds, in this
// order: integers and unsigned ones of every width, a truth value, floats,
// money, a BCD of twelve digits with two decimals, dates, times, date-times,
// SQL time stamps, text and wide text. Memos, blobs and attributes follow
// as a test needs them.
inline std::vector<FieldDesc> FieldsOfEachKind() {
  FieldDesc bcd = MakeField("AMOUNT", FieldType::BCD, 12);
  bcd.Precision = 12;
  bcd.Decimals = 2;
  return {MakeField("I1", FieldType::Int, 1),     MakeField("I2", FieldType::Int, 2),
          MakeField("I4", FieldType::Int, 4),     MakeField("I8", FieldType::Int, 8),
          MakeField("U1", FieldType::UInt, 1),    MakeField("U8", FieldType::UInt, 8),
          MakeField("FLAG", FieldType::Bool, 2),  MakeField("RATIO", FieldType::Float, 8),
          MakeField("SMALL", FieldType::Float, 4), MakeField("PRICE", FieldType::Currency, 8, "Money"),
          bcd,                                    MakeField("DAY", FieldType::Date, 4),
          MakeField("CLOCK", FieldType::Time, 4), MakeField("STAMP", FieldType::DateTime, 8),
          MakeField("SQLSTAMP", FieldType::SQLTimeStamp, 16),
          MakeField("TEXT", FieldType::String, 40),
          MakeField("WIDE", FieldType::WideString, 20)};
}

// FieldsOfEachKind() and then `more`.
inline std::vector<FieldDesc> FieldsOfEachKindAnd(std::initializer_list<FieldDesc> more) {
  std::vector<FieldDesc> fields = FieldsOfEachKind();
  fields.insert(fields.end(), more);
  return fields;
}

// One text column of the given values; nullptr is a null.
inline std::unique_ptr<engine::Table> TextTable(std::initializer_list<const char*> values) {
  engine::PacketContents c = MakeContents({MakeField("NAME", FieldType::String, 20)});
  for (const char* v : values) {
    if (v) c.Store.At(0).AppendBytes(v);
    else c.Store.At(0).AppendNull();
  }
  return std::make_unique<engine::Table>(std::move(c));
}

inline std::unique_ptr<engine::Table> LoadTable(const std::string& bytes) {
  return std::make_unique<engine::Table>(engine::ReadPacket(bytes.data(), bytes.size()));
}

// The engine's message for a packet it rejects; fails the test when it is accepted.
inline std::string RejectionOf(const std::string& bytes) {
  try {
    engine::ReadPacket(bytes.data(), bytes.size());
  } catch (const EDBClient& e) {
    return e.Message();
  }
  ADD_FAILURE() << "packet accepted";
  return {};
}

}  // namespace enginetest
