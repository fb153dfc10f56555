// Text and memo values holding control bytes 0x00-0x1F, inside a value and
// at its end, written by each writer and read back: every value comes back
// as it was, or the XML writer refuses it with a message naming the record
// and the field (XML has no way to write the character 0 in text). Our own
// reader never refuses what a writer wrote.
#include "EngineTestSupport.h"
#include "engine/PacketWriter.h"

namespace enginetest {
namespace {

enum class PacketForm { Binary, XmlAnsi, XmlUtf8 };

struct CellKind {
  const char* Name;
  FieldDesc Field;
  bool Base64InXml;     // written as Base64, which carries any byte
  bool BinaryPadding;   // a binary packet's trailing NULs are padding, dropped
};

std::vector<CellKind> CellKinds() {
  return {
      {"String", MakeField("TEXT", FieldType::String, 40), false, true},
      {"WideString", MakeField("WIDE", FieldType::WideString, 20), false, true},
      {"TextMemo", MakeField("NOTE", FieldType::Memo, 0, "Text"), false, false},
      {"WideTextMemo", MakeField("WIDENOTE", FieldType::Memo, 0, "WideText"), true, true},
      {"Blob", MakeField("PICTURE", FieldType::Blob, 0, "Binary"), true, false},
  };
}

std::string WriteIn(const engine::PacketContents& c, PacketForm f) {
  switch (f) {
    case PacketForm::Binary: return engine::WriteBinaryPacket(c);
    case PacketForm::XmlAnsi: return engine::WriteXmlPacket(c, false);
    case PacketForm::XmlUtf8: return engine::WriteXmlPacket(c, true);
  }
  return {};
}

const char* FormName(PacketForm f) {
  return f == PacketForm::Binary ? "binary" : f == PacketForm::XmlAnsi ? "XML" : "UTF-8 XML";
}

class ControlBytes : public testing::TestWithParam<CellKind> {};

TEST_P(ControlBytes, ComeBackFromEveryWriterOrAreRefusedByName) {
  const CellKind& kind = GetParam();
  for (PacketForm format : {PacketForm::Binary, PacketForm::XmlAnsi, PacketForm::XmlUtf8}) {
    for (int b = 0; b < 0x20; ++b) {
      const std::string inside = std::string("a") + char(b) + "z", atEnd = std::string("z") + char(b);
      SCOPED_TRACE(std::string(FormName(format)) + ", byte " + std::to_string(b));
      engine::PacketContents c = MakeContents({kind.Field});
      c.Store.At(0).AppendBytes(inside);
      c.Store.At(0).AppendBytes(atEnd);
      const bool refused = b == 0 && format != PacketForm::Binary && !kind.Base64InXml;
      std::string bytes;
      try {
        bytes = WriteIn(c, format);
        EXPECT_FALSE(refused) << "written, though XML cannot hold the character 0";
      } catch (const EDBClient& e) {
        EXPECT_TRUE(refused) << e.Message();
        EXPECT_EQ(e.Message(), "Record 1: the value of field '" + kind.Field.Name +
                                   "' holds the character 0, which an XML packet cannot hold");
        continue;
      }
      std::vector<std::string> readings = {bytes};
      // A comment among the rows sends the XML through the parser's tree
      // rather than the scan in place.
      if (format != PacketForm::Binary) readings.push_back(std::string(bytes).insert(bytes.find("<ROWDATA>") + 9, "<!---->"));
      for (const std::string& reading : readings) {
        engine::PacketContents read;
        ASSERT_NO_THROW(read = engine::ReadPacket(reading.data(), reading.size()));
        ASSERT_EQ(read.Store.RowCount(), 2u);
        EXPECT_EQ(read.Store.GetValue(0, 0).Bytes, inside);
        const bool padding = b == 0 && format == PacketForm::Binary && kind.BinaryPadding;
        EXPECT_EQ(read.Store.GetValue(1, 0).Bytes, padding ? "z" : atEnd);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ControlBytes, testing::ValuesIn(CellKinds()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ControlBytesInNames, AFieldNameHoldingTheCharacter0IsRefusedForXml) {
  engine::PacketContents c = MakeContents({MakeField(std::string("A\0B", 3), FieldType::Int, 4)});
  c.Store.At(0).AppendInt(1);
  try {
    engine::WriteXmlPacket(c, true);
    ADD_FAILURE() << "written";
  } catch (const EDBClient& e) {
    EXPECT_EQ(e.Message(), "Field '" + std::string("A\0B", 3) +
                               "' cannot be written to an XML packet: its name holds the character 0");
  }
}

}  // namespace
}  // namespace enginetest
