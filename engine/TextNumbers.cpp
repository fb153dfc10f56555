// Numbering text as it is decoded, and turning the numbers into codes.
#include "engine/TextNumbers.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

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

void TextNumbers::End(const std::vector<std::pair<const TextNumbers*, Column*>>& numbered, unsigned threads) {
  // What each column ends as: its distinct values merged and sorted, and
  // each merged number's code.
  struct Ending {
    const TextNumbers* Numbers;
    Column* Target;
    ValueTable All{Column::MostCodes - 1};
    std::vector<uint16_t> CodeOf;
    std::vector<std::string_view> Sorted;
    uint8_t Width;
    LargeArray<char> Wide;  // two-byte codes
  };
  std::vector<std::unique_ptr<Ending>> endings;
  size_t rows = 0;
  for (const auto& [numbers, column] : numbered) {
    auto e = std::make_unique<Ending>();
    e->Numbers = numbers;
    e->Target = column;
    bool many = false;
    for (const auto& piece : numbers->Pieces_)
      for (std::string_view v : piece->Values.Values()) many |= e->All.NumberOf(v) == ValueTable::None;
    const std::vector<std::string_view>& merged = e->All.Values();
    const uint32_t count = column->Count();
    // A column of values of one length takes less room without codes when
    // they are a byte long or none, and one of values almost all different
    // as read; the compaction gives it its shape. Spread, each distinct
    // value takes its bytes at least once.
    e->Width = merged.size() + 1 <= 256 ? 1 : 2;
    size_t valueBytes = 0;
    bool oneLength = true;
    for (std::string_view v : merged) {
      valueBytes += v.size();
      oneLength &= v.size() == merged[0].size();
    }
    size_t length = merged.empty() ? 0 : merged[0].size();
    size_t coded = size_t(count) * e->Width + (merged.size() + 2) * sizeof(uint32_t) + valueBytes;
    size_t spreadAtLeast = (size_t(count) + 1) * sizeof(uint32_t) + valueBytes;
    if (many || (oneLength && coded > size_t(count) * length) || coded > spreadAtLeast) {
      numbers->Spread(*column);
      continue;
    }
    std::vector<uint32_t> byValue(merged.size());
    std::iota(byValue.begin(), byValue.end(), 0u);
    std::sort(byValue.begin(), byValue.end(), [&](uint32_t a, uint32_t b) { return merged[a] < merged[b]; });
    e->CodeOf.resize(merged.size());
    e->Sorted.resize(merged.size());
    for (uint32_t i = 0; i < byValue.size(); ++i) {
      e->CodeOf[byValue[i]] = uint16_t(i + 1);
      e->Sorted[i] = merged[byValue[i]];
    }
    if (e->Width == 2) e->Wide.resize_for_overwrite(size_t(count) * 2);
    rows += count;
    endings.push_back(std::move(e));
  }

  // Every piece of every column on the same threads: its codes by its
  // numbers, written over them or into the two-byte codes. No two pieces
  // share a record.
  std::vector<std::pair<size_t, size_t>> pieces;
  for (size_t i = 0; i < endings.size(); ++i)
    for (size_t p = 0; p < endings[i]->Numbers->Pieces_.size(); ++p) pieces.emplace_back(i, p);
  RunOnThreads(pieces.size(), rows > RowsForThreads ? threads : 1, [&](size_t j) {
    Ending& e = *endings[pieces[j].first];
    const size_t i = pieces[j].second;
    const Piece& piece = *e.Numbers->Pieces_[i];
    const std::vector<std::string_view>& values = piece.Values.Values();
    char* numbers = e.Target->Numbers();
    const uint32_t end = e.Numbers->EndOf(i, e.Target->Count());
    if (e.Width == 1) {
      uint8_t map[MostInPiece + 1] = {};
      for (size_t v = 0; v < values.size(); ++v) map[v + 1] = uint8_t(e.CodeOf[e.All.Find(values[v])]);
      for (uint32_t r = piece.First; r < end; ++r) numbers[r] = char(map[uint8_t(numbers[r])]);
    } else {
      uint16_t map[MostInPiece + 1] = {};
      for (size_t v = 0; v < values.size(); ++v) map[v + 1] = e.CodeOf[e.All.Find(values[v])];
      char* wide = e.Wide.data();
      for (uint32_t r = piece.First; r < end; ++r) std::memcpy(wide + size_t(r) * 2, &map[uint8_t(numbers[r])], 2);
    }
  });
  for (auto& e : endings)
    e->Target->MakeCoded(e->Width == 1 ? e->Target->TakeNumbers() : std::move(e->Wide), e->Width, e->Sorted);
}

}  // namespace engine
