// Plain rows of a binary data packet, written straight into the columns.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/BinaryCellRules.h"
#include "engine/BinaryFieldLayout.h"
#include "engine/BinaryRowThreads.h"
#include "engine/PacketByteReader.h"
#include "engine/PacketPages.h"
#include "engine/RecordStore.h"
#include "engine/TextNumbers.h"

namespace engine::binary {

// The rows of a table whose fields are all plain (whole numbers, floats of 8
// bytes, booleans, dates and times, text and bytes kept as they are), written
// straight into the columns' room: for such rows the general reader spends
// more on appending value by value than on decoding. It stops at the first
// row it cannot take as it stands (an unchanged cell of a row with an
// original, a value out of range, a length past the end, a full arena),
// leaving that row to the general reader, which reads it again and says
// what is wrong with it. A long stretch of rows is decoded in chunks on
// several threads into the same room, to the same bytes (BinaryPlainRows.cpp).
// A text column of few values in its first rows is numbered as it is
// decoded rather than written out (TextNumbers.h); one whose first values
// all have one length is written at row * length, without offsets.
class PlainRows {
 public:
  // Null when some field is not plain (an object field among them).
  // `rowsWithOriginal` (sorted) lives as long as this.
  // `pages` is told where the reading has come to.
  static std::optional<PlainRows> For(const std::vector<Layout>& layouts, RecordStore& store,
                                      const std::vector<uint32_t>& rowsWithOriginal, PacketPages& pages) {
    if (layouts.size() != store.ColumnCount()) return std::nullopt;
    PlainRows plain(rowsWithOriginal, pages);
    for (size_t k = 0; k < layouts.size(); ++k) {
      const Layout& f = layouts[k];
      Column& column = store.At(k);
      Step s{};
      s.Target = &column;
      s.Size = f.Size;
      s.Width = column.Width();
      s.Kind = f.Kind;
      s.OneLength = NotUniform;
      switch (f.Kind) {
        case Codec::Fixed:
        case Codec::Date:
        case Codec::Time:
        case Codec::DateTime:
        case Codec::Bool:
          break;
        case Codec::Text:
        case Codec::Bytes:
          if (f.WideMemo) return std::nullopt;
          s.Length = f.FixedLength ? 0 : uint8_t(f.Size);
          break;
        default:
          return std::nullopt;
      }
      bool fixed = s.Kind != Codec::Text && s.Kind != Codec::Bytes;
      if (fixed != (s.Width != 0)) return std::nullopt;
      if (fixed && s.Kind != Codec::Bool && s.Width != s.Size) return std::nullopt;
      plain.Steps_.push_back(s);
    }
    plain.NullBytes_ = NullBytesOf(layouts.size());
    plain.Numbers_.resize(plain.Steps_.size());
    return plain;
  }

  // Once the first rows are in, for a table of `rows` records: the text
  // columns of few values among them are numbered from here on, and those
  // whose values all have one length take the uniform shape.
  void ShapeText(size_t rows) {
    for (size_t k = 0; k < Steps_.size(); ++k) {
      Step& s = Steps_[k];
      if (s.Kind != Codec::Text && s.Kind != Codec::Bytes) continue;
      Numbers_[k] = TextNumbers::StartIfFew(*s.Target, rows);
      s.Numbers = Numbers_[k].get();
      Numbering_ |= s.Numbers != nullptr;
      uint32_t length = s.Target->OneLength();
      if (!s.Numbers && length > 0 && length < Column::LengthsUntold) {
        s.Target->BeginUniform(length, rows);
        s.OneLength = length;
      }
    }
  }
  // The text columns spread again, for a reader that appends value by
  // value.
  void SpreadText() {
    EndNumbers([](TextNumbers& n, Column& c) { n.Spread(c); });
    for (Step& s : Steps_)
      if (s.OneLength != NotUniform) {
        s.Target->SpreadUniform();
        s.OneLength = NotUniform;
      }
  }
  // Every row read: the numbered columns take their codes.
  void EndNumbered(unsigned threads) {
    std::vector<std::pair<const TextNumbers*, Column*>> numbered;
    for (size_t k = 0; k < Steps_.size(); ++k)
      if (Numbers_[k]) numbered.emplace_back(Numbers_[k].get(), Steps_[k].Target);
    TextNumbers::End(numbered, threads);
    EndNumbers([](TextNumbers&, Column&) {});
  }

  // Reads rows from `first` up to `end`, their statuses into `status`;
  // returns the first row it did not take, with `in` at its start.
  uint32_t Read(ByteReader& in, uint32_t first, uint32_t end, std::vector<uint8_t>& status) {
    Place(first, end);
    const uint8_t* p = in.At();
    uint32_t r = ReadHere(p, in.End(), first, end, status);
    Finish(in, p, r, end);
    return r;
  }
  // The same, long stretches decoded on up to `threads.Threads` threads.
  uint32_t Read(ByteReader& in, uint32_t first, uint32_t end, std::vector<uint8_t>& status,
                const RowThreads& threads);

 private:
  PlainRows(const std::vector<uint32_t>& rowsWithOriginal, PacketPages& pages)
      : RowsWithOriginal_(&rowsWithOriginal), Pages_(&pages) {}

  // What Row does: decode, growing the arenas as needed; decode into arenas
  // already sized for the row (on a thread of its own, which must not move
  // them); or only step over the row, counting its arena bytes.
  enum class Pass { Decode, DecodeInRoom, Size };

  struct Step {
    Codec Kind;      // Fixed, Date, Time, DateTime, Bool, Text or Bytes
    uint8_t Width;   // the column's; 0 for text and bytes
    uint8_t Length;  // bytes of the length prefix; 0: always Size bytes
    uint32_t Size;
    Column* Target;
    TextNumbers* Numbers;  // a numbered column's; its numbers go in Fixed
    ValueTable* Piece;     // the table of the piece of rows being numbered
    uint32_t OneLength;    // a uniform column's; its values go at r * OneLength
    uint64_t* Nulls;
    char* Fixed;
    uint32_t* Offsets;
    char* Arena;
    size_t ArenaCapacity;
    size_t ArenaUsed;
    uint32_t Lengths;  // what the rows decoded tell of the values' lengths
  };

  void Place(uint32_t first, uint32_t end) {
    for (Step& s : Steps_) {
      Column::Place place = s.Target->PlaceRows(end);
      s.Nulls = place.Nulls;
      s.Fixed = place.Fixed;
      s.Offsets = place.Offsets;
      s.Arena = place.Arena;
      s.ArenaCapacity = place.ArenaCapacity;
      s.ArenaUsed = s.Width || s.Numbers || s.OneLength != NotUniform ? 0 : s.Offsets[first];
      s.Lengths = Column::NoValueYet;
    }
  }
  // Rows up to `r` taken of those up to `end`. A row not taken may have
  // told of some of its values' lengths: then the lengths are untold.
  void Finish(ByteReader& in, const uint8_t* p, uint32_t r, uint32_t end) {
    in.Seek(in.Pos() + size_t(p - in.At()));
    for (Step& s : Steps_) {
      bool spread = !s.Width && !s.Numbers && s.OneLength == NotUniform;
      s.Target->CommitRows(r, spread ? s.Offsets[r] : 0, r == end ? s.Lengths : Column::LengthsUntold);
      // Rows from `r` on are read again, in pieces of their own.
      if (s.Numbers) s.Numbers->DropFrom(r);
    }
  }
  // Each numbered column of `steps` starts a piece of rows at `first`.
  void NewPieces(Step* steps, uint32_t first) {
    for (size_t k = 0; k < Steps_.size(); ++k)
      if (steps[k].Numbers) steps[k].Piece = steps[k].Numbers->NewPiece(first);
  }
  template <typename End>
  void EndNumbers(End end) {
    for (size_t k = 0; k < Steps_.size(); ++k)
      if (Numbers_[k]) {
        end(*Numbers_[k], *Steps_[k].Target);
        Numbers_[k].reset();
        Steps_[k].Numbers = nullptr;
      }
    Numbering_ = false;
  }
  static constexpr uint32_t NotUniform = UINT32_MAX;

  // Rows `first` up to `end` on this thread, `p` left at the first not taken.
  uint32_t ReadHere(const uint8_t*& p, const uint8_t* limit, uint32_t first, uint32_t end,
                    std::vector<uint8_t>& status) {
    uint32_t r = first;
    for (; r < end; ++r) {
      if (Numbering_ && (r == first || r % TextNumbers::PieceRows == 0)) NewPieces(Steps_.data(), r);
      const uint8_t* next = Row<Pass::Decode>(Steps_.data(), p, limit, r);
      if (!next) break;
      status.push_back(*p);
      p = next;
      Pages_->Reached(p);
    }
    return r;
  }
  uint32_t ReadInChunks(const uint8_t*& p, const uint8_t* limit, uint32_t first, uint32_t end,
                        std::vector<uint8_t>& status, const RowThreads& threads);

  static uint32_t LittleEndian(const uint8_t* p, unsigned bytes) {
    uint32_t v = p[0];
    if (bytes >= 2) v |= uint32_t(p[1]) << 8;
    if (bytes == 4) v |= uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return v;
  }

  // Row `r` starting at `p`, through `steps` (Steps_ or a chunk's copy);
  // where the next row starts, or null to leave this one to the general
  // reader. Sizing checks only what the row's length depends on.
  template <Pass How>
  [[gnu::always_inline]] const uint8_t* Row(Step* steps, const uint8_t* p, const uint8_t* limit, uint32_t r) {
    constexpr bool Writes = How != Pass::Size;
    if (size_t(limit - p) < 1 + NullBytes_) return nullptr;
    const uint8_t* nulls = p + 1;
    p += 1 + NullBytes_;
    size_t word = r >> 6;
    uint64_t bit = uint64_t(1) << (r & 63);
    if (Writes && (r & 63) == 0)
      for (size_t k = 0; k < Steps_.size(); ++k) steps[k].Nulls[word] = 0;
    for (size_t k = 0; k < Steps_.size(); ++k) {
      Step& s = steps[k];
      unsigned bits = CellBits(nulls, k);
      if (bits) {
        if (!Writes) continue;
        // An unchanged cell of a row with an original shows the original's
        // value, which the general reader looks up; without one it is null.
        if ((bits & CellUnchanged) && std::binary_search(RowsWithOriginal_->begin(), RowsWithOriginal_->end(), r))
          return nullptr;
        s.Nulls[word] |= bit;
        // From ArenaUsed, not Offsets[r]: a chunk's first row would read
        // what the thread of the chunk before writes.
        if (s.Width) std::memset(s.Fixed + size_t(r) * s.Width, 0, s.Width);
        else if (s.Numbers) s.Fixed[r] = 0;
        else if (s.OneLength != NotUniform) std::memset(s.Arena + size_t(r) * s.OneLength, 0, s.OneLength);
        else s.Offsets[r + 1] = uint32_t(s.ArenaUsed);
        continue;
      }
      if (s.Kind == Codec::Text || s.Kind == Codec::Bytes) {
        uint32_t length = s.Size;
        if (s.Length) {
          if (size_t(limit - p) < s.Length) return nullptr;
          length = LittleEndian(p, s.Length);
          p += s.Length;
          if (IsNotIncluded(s.Kind, s.Length, length)) return nullptr;
        }
        if (size_t(limit - p) < length) return nullptr;
        std::string_view value = KeptBytes(s.Kind, std::string_view(reinterpret_cast<const char*>(p), length));
        p += length;
        if (s.Numbers) {
          // A piece that meets more values than its byte tells apart hands
          // the row over, and the column is written out.
          if constexpr (Writes) {
            uint32_t g = s.Piece->NumberOf(value);
            if (g == ValueTable::None) return nullptr;
            s.Fixed[r] = char(g + 1);
          }
          continue;
        }
        if (s.OneLength != NotUniform) {
          // A value of another length hands the row over, and the column
          // is spread again.
          if constexpr (Writes) {
            if (value.size() != s.OneLength) return nullptr;
            CopyShort(s.Arena + size_t(r) * s.OneLength, value.data(), value.size());
          }
          continue;
        }
        if (!Writes) {
          if (s.ArenaUsed + value.size() > UINT32_MAX) return nullptr;
          s.ArenaUsed += value.size();
          continue;
        }
        if (s.ArenaUsed + value.size() > s.ArenaCapacity) [[unlikely]] {
          if (s.ArenaUsed + value.size() > UINT32_MAX) return nullptr;
          if (How == Pass::DecodeInRoom) {
            assert(!"the split sized this chunk's arena");
            return nullptr;
          }
          s.Arena = s.Target->GrowArena(s.ArenaUsed, value.size(), s.ArenaCapacity);
        }
        CopyShort(s.Arena + s.ArenaUsed, value.data(), value.size());
        s.ArenaUsed += value.size();
        s.Offsets[r + 1] = uint32_t(s.ArenaUsed);
        Column::NoteLength(s.Lengths, value.size());
        continue;
      }
      if (size_t(limit - p) < s.Size) return nullptr;
      if (!Writes) {
        p += s.Size;
        continue;
      }
      char* slot = s.Fixed + size_t(r) * s.Width;
      switch (s.Kind) {
        case Codec::Date:
        case Codec::Time:
          if (!IsTemporalValue(s.Kind, p)) return nullptr;
          std::memcpy(slot, p, 4);
          break;
        case Codec::DateTime:
          if (!IsTemporalValue(s.Kind, p)) return nullptr;
          std::memcpy(slot, p, 8);
          break;
        case Codec::Bool:
          *slot = BoolValue(p, s.Size);
          break;
        default:
          switch (s.Width) {
            case 1: std::memcpy(slot, p, 1); break;
            case 2: std::memcpy(slot, p, 2); break;
            case 4: std::memcpy(slot, p, 4); break;
            default: std::memcpy(slot, p, 8); break;
          }
      }
      p += s.Size;
    }
    return p;
  }

  std::vector<Step> Steps_;
  std::vector<std::unique_ptr<TextNumbers>> Numbers_;  // by step, for the numbered columns
  bool Numbering_ = false;
  size_t NullBytes_ = 0;
  const std::vector<uint32_t>* RowsWithOriginal_;
  PacketPages* Pages_;
};

}  // namespace engine::binary
