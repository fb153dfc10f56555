// Reads a binary data packet: header, field descriptors with their
// parameters (BinaryFieldLayout), dataset parameters, then the rows, plain
// ones straight into the columns (BinaryPlainRows, on several threads for
// many rows) and the rest value by value (BinaryRowReader). Every count and
// length is checked against the bytes that remain before anything is read
// or reserved.
#include "engine/BinaryPacketReader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/BinaryCellRules.h"
#include "engine/BinaryFieldLayout.h"
#include "engine/BinaryPlainRows.h"
#include "engine/BinaryRowReader.h"
#include "engine/ChangeLog.h"
#include "engine/PacketByteReader.h"
#include "engine/PacketError.h"
#include "engine/PacketFormat.h"
#include "rtl/Numbers.h"

namespace engine {

namespace {

// Indexes number the top level's fields as its rows hold them, object
// fields included.
void ApplyDatasetParams(const std::vector<binary::Param>& params, const std::vector<binary::Layout>& layouts,
                        PacketContents& out,
                        StoredRows& stored) {
  std::vector<int> columnOf;
  int columns = 0;
  for (const binary::Layout& l : layouts) columnOf.push_back(l.Kind == binary::Codec::Object ? -1 : columns++);
  for (const binary::Param& p : params) {
    if (p.Name == DefaultOrderIndexName || p.Name == PrimaryKeyIndexName) {
      IndexDesc index;
      index.Name = p.Name;
      for (int64_t v : IntegerArrayParam(p)) {
        int64_t number = v & 0x3FFF;
        if (v < 0 || number < 1 || size_t(number) > layouts.size())
          ThrowBinaryPacketError(p.Offset, Format("parameter %s names field %s of %s",
                                                  {Quoted(p.Name), IntToStr(number), UIntToStr(layouts.size())}));
        int column = columnOf[size_t(number - 1)];
        // An object's own cell holds no value to order by: no writer keys
        // an index on it, and the order it asks for cannot be followed.
        if (column < 0)
          ThrowBinaryPacketError(p.Offset, Format("parameter %s names object field %s, which holds no value",
                                                  {Quoted(p.Name), Quoted(layouts[size_t(number - 1)].Name)}));
        index.Fields.push_back(column);
        if (v & packet::IndexDescending) index.DescFields.push_back(column);
      }
      out.Indexes.push_back(std::move(index));
    } else if (p.Name == "LCID") {
      out.Lcid = int32_t(IntegerParam(p, "the packet"));
    } else if (p.Name == "CHANGE_LOG") {
      std::vector<int64_t> values = IntegerArrayParam(p);
      if (values.size() % 3)
        ThrowBinaryPacketError(p.Offset, "parameter 'CHANGE_LOG' does not hold whole triples");
      for (size_t i = 0; i < values.size(); i += 3)
        stored.ChangeLog.push_back({uint32_t(values[i]), uint32_t(values[i + 1]), uint32_t(values[i + 2])});
    }
  }
}

// With `metadataOnly`, stops once the header, the metadata and what the
// header promises are checked, before any row is read or room reserved.
PacketContents ReadBinary(const void* data, size_t size, BinaryRows how, uint32_t* plainRows,
                          const RowThreads& threads, bool metadataOnly, PacketPages* pages) {
  PacketPages notMapped;
  if (!pages) pages = &notMapped;
  binary::ByteReader in(static_cast<const uint8_t*>(data), size);
  in.Need(packet::HeaderSize, "the header");
  if (std::memcmp(in.Bytes(4, "signature"), packet::Signature, 4) != 0)
    ThrowBinaryPacketError(0, "bad signature (a binary packet starts with 96 19 E0 BD)");
  uint16_t major = in.U16("version"), minor = in.U16("version");
  if (major < 1 || major > 3 || minor > 3)
    ThrowBinaryPacketError(4, Format("unsupported version %s.%s", {UIntToStr(major), UIntToStr(minor)}));
  uint32_t headerSize = in.U32("header");
  uint16_t descriptorCount = in.U16("header");
  uint32_t rowCount = in.U32("header");
  uint32_t properties = in.U32("header");
  uint16_t rowOffset = in.U16("header");
  if (headerSize < packet::HeaderSize || headerSize > size)
    ThrowBinaryPacketError(8, Format("header size %s lies outside the packet", {UIntToStr(headerSize)}));
  in.Seek(headerSize);

  PacketContents out;
  std::vector<binary::Layout> layouts;
  binary::FieldReader fields{in, descriptorCount};
  while (fields.DescriptorsLeft > 0) binary::ReadField(fields, 0, {}, 0, UINT32_MAX, &out.Fields, layouts);
  if (out.Fields.empty()) ThrowBinaryPacketError(12, "the packet describes no fields");
  StoredRows stored;
  std::vector<binary::Param> datasetParams = binary::ReadParams(in, in.U16("dataset parameters"), "the packet");
  ApplyDatasetParams(datasetParams, layouts, out, stored);

  // The offset has 16 bits: when the metadata ends beyond them it holds only
  // the low bits of where the rows start, and the rows follow the metadata.
  if ((properties & packet::PropRowOffset) && rowOffset != 0 && in.Pos() <= 0xFFFF) {
    if (rowOffset < in.Pos() || rowOffset > size)
      ThrowBinaryPacketError(22, Format("first row offset %s lies inside the metadata or past the end",
                                        {UIntToStr(rowOffset)}));
    in.Seek(rowOffset);
  }
  size_t minRow = 1 + binary::NullBytesOf(layouts.size());
  if (rowCount > in.Remaining() / minRow)
    ThrowBinaryPacketError(14, Format("the header counts %s rows, more than the packet holds",
                                      {UIntToStr(rowCount)}));

  // A row takes at least a quarter byte a field, a record at most eight
  // bytes a field: what a writer wrote stays far within the limit, only a
  // row count that lies passes it.
  size_t perRecord = RecordStore::BytesPerRecord(out.Fields);
  if (!RecordStore::FitsPacket(rowCount, perRecord, size))
    ThrowBinaryPacketError(14, Format("%s rows of %s fields would take far more memory than the packet's %s bytes",
                                      {UIntToStr(rowCount), UIntToStr(out.Fields.size()), UIntToStr(size)}));
  if (metadataOnly) return out;
  RecordStore store(out.Fields);
  // The text columns' offsets are reserved after the first rows, once it
  // is known which columns are numbered rather than spread.
  store.Reserve(rowCount, rowCount >= 2 * packet::SampleRows ? packet::SampleRows : rowCount);
  stored.Status.reserve(rowCount);
  binary::RowReader rows(in);
  // An unchanged cell shows its original's value. Writers also mark the
  // cells of rows the change log gives no original (a record appended and
  // posted without values for them, whatever else its status says): such a
  // cell never had a value and is null.
  std::vector<uint32_t> rowsWithOriginal;
  for (const ChangeLogEntry& e : stored.ChangeLog)
    if (e.Original && e.Original != e.Row) rowsWithOriginal.push_back(e.Row - 1);
  std::sort(rowsWithOriginal.begin(), rowsWithOriginal.end());
  if (plainRows) *plainRows = 0;
  std::optional<binary::PlainRows> plain;
  if (how == BinaryRows::PlainWherePossible)
    plain = binary::PlainRows::For(layouts, store, rowsWithOriginal, *pages);
  for (uint32_t r = 0; r < rowCount;) {
    pages->Reached(in.At());
    if (r == packet::SampleRows && rowCount >= 2 * packet::SampleRows) {
      // Rows with an original are handed over to the general reader, which
      // appends value by value: their text columns stay spread.
      if (plain && rowsWithOriginal.empty()) plain->ShapeText(rowCount);
      store.ReserveTextLikeSoFar(rowCount, in.Remaining());
    }
    uint32_t stop = r < packet::SampleRows ? std::min(rowCount, packet::SampleRows) : rowCount;
    if (plain) {
      uint32_t from = r;
      r = plain->Read(in, r, stop, stored.Status, threads);
      if (plainRows) *plainRows += r - from;
      if (r < stop) plain->SpreadText();
    }
    if (r == stop) continue;
    stored.Status.push_back(in.U8("row status"));
    bool hasOriginal = std::binary_search(rowsWithOriginal.begin(), rowsWithOriginal.end(), r);
    rows.Cells(layouts, &store.Columns(), 0, [&](size_t column) {
      if (hasOriginal) stored.UnchangedCells.push_back(uint64_t(r) << 16 | column);
    });
    ++r;
  }
  if (plain) plain->EndNumbered(threads.Threads);

  if (IsPlainStore(stored)) {
    out.Store = std::move(store);
  } else {
    size_t changeLogOffset = 0;
    for (const binary::Param& p : datasetParams)
      if (p.Name == "CHANGE_LOG") changeLogOffset = p.Offset;
    std::vector<uint32_t> records = PlaceRecords(
        stored, [&](const std::string& what) { ThrowBinaryPacketError(changeLogOffset, what); });
    out.Store = SelectRows(store, out.Fields, records, stored);
  }
  for (FieldDesc& f : out.Fields) f.Attributes &= faHidden | faReadOnly | faRequired | faLink;
  return out;
}

}  // namespace

PacketContents ReadBinaryPacket(const void* data, size_t size, PacketPages* pages) {
  return ReadBinary(data, size, BinaryRows::PlainWherePossible, nullptr, RowThreads::Machine(), false, pages);
}

PacketContents ReadBinaryPacket(const void* data, size_t size, BinaryRows how, uint32_t* plainRows,
                                const RowThreads& threads, PacketPages* pages) {
  return ReadBinary(data, size, how, plainRows, threads, false, pages);
}

void CheckBinaryPacketMetadata(const void* data, size_t size) {
  ReadBinary(data, size, BinaryRows::ValueByValue, nullptr, RowThreads::One(), true, nullptr);
}

}  // namespace engine
