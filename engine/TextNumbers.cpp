// Numbering text as it is decoded, and turning the numbers into codes.
#include "engine/TextNumbers.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "engine/ChunkThreads.h"

namespace engine {

namespace {

// Below this many records the codes are written on this thread alone:
// starting helpers would take longer.
constexpr uint32_t RowsForThreads = 262144;

}  // namespace

std::unique_ptr<TextNumbers> TextNumbers::StartIfFew(Column& column, size_t rows) {
  if (!column.IsVariable() || column.Shape() != ValueShape::Spread) return nullptr;
  // The first piece's values outlive the arena they are read from.
  auto first = std::make_unique<Piece>(Piece{0, ValueTable(FewInFirstRows, ValueTable::Keep::Copies)});
  std::vector<uint8_t> numbers(column.Count());
  for (uint32_t r = 0; r < column.Count(); ++r) {
    if (column.IsNull(r)) {
      numbers[r] = 0;
      continue;
    }
    uint32_t g = first->Values.NumberOf(column.Bytes(r));
    if (g == ValueTable::None) return nullptr;
    numbers[r] = uint8_t(g + 1);
  }
  column.BeginNumbers(numbers.data(), rows);
  auto made = std::make_unique<TextNumbers>();
  made->Pieces_.push_back(std::move(first));
  return made;
}

ValueTable* TextNumbers::NewPiece(uint32_t first) {
  // Copies: the packet's pages are let go behind the decoding.
  Pieces_.push_back(std::make_unique<Piece>(Piece{first, ValueTable(MostInPiece, ValueTable::Keep::Copies)}));
  return &Pieces_.back()->Values;
}

void TextNumbers::DropFrom(uint32_t row) {
  while (!Pieces_.empty() && Pieces_.back()->First >= row) Pieces_.pop_back();
}

void TextNumbers::Spread(Column& column) const {
  const uint32_t count = column.Count();
  const uint8_t* numbers = reinterpret_cast<const uint8_t*>(column.Numbers());
  size_t total = 0;
  for (size_t i = 0; i < Pieces_.size(); ++i) {
    const std::vector<std::string_view>& values = Pieces_[i]->Values.Values();
    size_t sizes[MostInPiece + 1] = {};
    for (size_t v = 0; v < values.size(); ++v) sizes[v + 1] = values[v].size();
    for (uint32_t r = Pieces_[i]->First; r < EndOf(i, count); ++r) total += sizes[numbers[r]];
  }
  if (total > UINT32_MAX) Column::ArenaFull();
  LargeArray<uint32_t> offsets;
  LargeArray<char> arena;
  offsets.resize_for_overwrite(size_t(count) + 1);
  arena.resize_for_overwrite(total);
  uint32_t at = 0;
  offsets[0] = 0;
  for (size_t i = 0; i < Pieces_.size(); ++i) {
    const std::vector<std::string_view>& values = Pieces_[i]->Values.Values();
    for (uint32_t r = Pieces_[i]->First; r < EndOf(i, count); ++r) {
      if (numbers[r]) {
        std::string_view v = values[numbers[r] - 1];
        CopyShort(arena.data() + at, v.data(), v.size());
        at += uint32_t(v.size());
      }
      offsets[size_t(r) + 1] = at;
    }
  }
  column.RestoreSpread(std::move(offsets), std::move(arena));
}

void TextNumbers::End(Column& column, unsigned threads) const {
  const uint32_t count = column.Count();
  ValueTable all(Column::MostCodes - 1);
  for (const auto& piece : Pieces_)
    for (std::string_view v : piece->Values.Values())
      if (all.NumberOf(v) == ValueTable::None) return Spread(column);
  const std::vector<std::string_view>& merged = all.Values();

  // A column of values of one length takes less room without codes when
  // they are a byte long or none; the compaction gives it that shape. Coded
  // it always takes less than spread: a piece holds at most 255 values.
  const uint8_t width = merged.size() + 1 <= 256 ? 1 : 2;
  size_t valueBytes = 0;
  bool oneLength = true;
  for (std::string_view v : merged) {
    valueBytes += v.size();
    oneLength &= v.size() == merged[0].size();
  }
  size_t length = merged.empty() ? 0 : merged[0].size();
  size_t coded = size_t(count) * width + (merged.size() + 2) * sizeof(uint32_t) + valueBytes;
  if (oneLength && coded > size_t(count) * length) return Spread(column);

  std::vector<uint32_t> byValue(merged.size());
  std::iota(byValue.begin(), byValue.end(), 0u);
  std::sort(byValue.begin(), byValue.end(), [&](uint32_t a, uint32_t b) { return merged[a] < merged[b]; });
  std::vector<uint16_t> codeOf(merged.size());
  std::vector<std::string_view> sorted(merged.size());
  for (uint32_t i = 0; i < byValue.size(); ++i) {
    codeOf[byValue[i]] = uint16_t(i + 1);
    sorted[i] = merged[byValue[i]];
  }

  LargeArray<char> wide;
  if (width == 2) wide.resize_for_overwrite(size_t(count) * 2);
  char* numbers = column.Numbers();
  // Each piece's codes by its numbers, written over them or into the wide
  // codes; the pieces' rows do not overlap.
  RunOnThreads(Pieces_.size(), count > RowsForThreads ? threads : 1, [&](size_t i) {
    const std::vector<std::string_view>& values = Pieces_[i]->Values.Values();
    uint16_t map[MostInPiece + 1] = {};
    for (size_t v = 0; v < values.size(); ++v) map[v + 1] = codeOf[all.Find(values[v])];
    const uint32_t end = EndOf(i, count);
    if (width == 1) {
      for (uint32_t r = Pieces_[i]->First; r < end; ++r) numbers[r] = char(uint8_t(map[uint8_t(numbers[r])]));
    } else {
      for (uint32_t r = Pieces_[i]->First; r < end; ++r) std::memcpy(wide.data() + size_t(r) * 2, &map[uint8_t(numbers[r])], 2);
    }
  });
  column.MakeCoded(width == 1 ? column.TakeNumbers() : std::move(wide), width, sorted);
}

}  // namespace engine
