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
