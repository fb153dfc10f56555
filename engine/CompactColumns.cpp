// Column compaction: a sample tells whether a column's distinct values look
// few; if so every record is numbered in pieces of rows, each piece with
// its own table of values, on several threads; the pieces' values are
// merged and sorted, and each piece's numbers turned into the codes of the
// sorted values. A column whose values turn out to be many (more than a
// code can tell apart) is left to the other shapes.
#include "engine/CompactColumns.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/ChunkThreads.h"
#include "engine/ValueTable.h"

namespace engine {

namespace {

// Rows a piece numbers: enough to make a thread's start worth it, few
// enough to share a column of a million records among four threads.
constexpr uint32_t PieceRows = 262144;
// Rows of the sample; a sample of which more than half are distinct is of
// many values.
constexpr uint32_t SampleRows = 16384;
constexpr uint32_t MostValues = Column::MostCodes - 1;

// A small sample first, so that a column of values all different (times,
// barcodes) is told after a few hundred of them.
bool LooksFew(const Column& c) {
  for (uint32_t samples : {SampleRows / 16, SampleRows}) {
    uint32_t n = c.Count();
    samples = std::min(n, samples);
    ValueTable seen(samples / 2);
    for (uint32_t i = 0; i < samples; ++i) {
      uint32_t r = uint32_t(uint64_t(i) * n / samples);
      if (!c.IsNull(r) && seen.NumberOf(c.Bytes(r)) == ValueTable::None) return false;
    }
    if (samples == n) break;
  }
  return true;
}

// One piece of rows of one column: the lengths of its values, and for a
// column being coded their numbers.
struct Piece {
  size_t Column;
  uint32_t First, End;
  bool Coding;                           // the column is being coded
  bool Measure;                          // its lengths are to be measured
  std::optional<uint32_t> Length;        // of every non-null value seen so far
  bool Lengths = false;                  // the values differ in length
  std::vector<std::string_view> Values;  // by the piece's own number
  std::vector<uint16_t> Codes;           // the piece's number -> the column's code
  bool Many = false;                     // more values than a code tells apart
};

// A column being coded: a number per record (1 + the piece's number of its
// value, 0 for a null record), then the sorted distinct values.
struct Coding {
  size_t Column;
  LargeArray<uint16_t> Numbers;
  std::vector<std::string_view> Values;
  bool Many = false;
};

void MeasurePiece(const Column& c, Piece& piece) {
  const uint32_t* offsets = c.Offsets();
  for (uint32_t r = piece.First; r < piece.End; ++r) {
    uint32_t size = offsets[r + 1] - offsets[r];
    if (size == 0 && c.IsNull(r)) continue;
    if (!piece.Length) {
      piece.Length = size;
    } else if (*piece.Length != size) {
      piece.Lengths = true;
      return;
    }
  }
}

// A spread column's null records have no bytes: only an empty value asks
// whether it is null. A uniform one's hold zeros.
void NumberPiece(const Column& c, Piece& piece, uint16_t* numbers) {
  ValueTable table(MostValues);
  const bool uniform = c.Shape() == ValueShape::Uniform;
  c.WithValues([&](auto values) {
    for (uint32_t r = piece.First; r < piece.End; ++r) {
      std::string_view v = values(r);
      if ((uniform || v.empty()) && c.IsNull(r)) {
        numbers[r] = 0;
        continue;
      }
      uint32_t g = table.NumberOf(v);
      if (g == ValueTable::None) {
        piece.Many = true;
        return;
      }
      numbers[r] = uint16_t(g + 1);
    }
  });
  if (!piece.Many) piece.Values = table.Values();
}

// The column's distinct values in byte order, and each piece's numbers
// mapped to their codes; false when there are too many.
bool MergePieces(Coding& coding, std::vector<Piece*> pieces) {
  ValueTable all(MostValues);
  for (Piece* p : pieces)
    for (std::string_view v : p->Values)
      if (all.NumberOf(v) == ValueTable::None) return false;
  coding.Values = all.Values();
  std::sort(coding.Values.begin(), coding.Values.end());
  ValueTable sorted(MostValues);
  for (std::string_view v : coding.Values) sorted.NumberOf(v);
  for (Piece* p : pieces) {
    p->Codes.assign(p->Values.size() + 1, 0);
    for (size_t i = 0; i < p->Values.size(); ++i) p->Codes[i + 1] = uint16_t(sorted.NumberOf(p->Values[i]) + 1);
  }
  return true;
}

uint8_t CodeWidthFor(const Coding& coding) { return coding.Values.size() + 1 <= 256 ? 1 : 2; }

size_t CodedBytes(const Coding& coding, uint32_t rows) {
  size_t values = 0;
  for (std::string_view v : coding.Values) values += v.size();
  return size_t(rows) * CodeWidthFor(coding) + (coding.Values.size() + 2) * sizeof(uint32_t) + values;
}

}  // namespace

void CompactColumns(RecordStore& store, unsigned threads) {
  std::vector<size_t> spread;
  for (size_t k = 0; k < store.ColumnCount(); ++k) {
    const Column& c = store.At(k);
    // A reader may have made a column uniform already: it may take codes yet.
    if (c.IsVariable() && (c.Shape() == ValueShape::Spread || c.Shape() == ValueShape::Uniform) && c.Count() > 0)
      spread.push_back(k);
  }
  // Threads for sampling and for writing codes only where there is more
  // than a piece of rows: below that, starting them takes longer.
  const unsigned sideBySide = store.RowCount() > PieceRows ? threads : 1;
  // A sample spread over a whole column misses the cache at almost every
  // record: the columns are sampled side by side.
  std::vector<char> looksFew(spread.size());
  RunOnThreads(spread.size(), sideBySide, [&](size_t i) { looksFew[i] = LooksFew(store.At(spread[i])); });
  std::vector<std::unique_ptr<Coding>> codings;
  std::vector<Piece> pieces;
  for (size_t i = 0; i < spread.size(); ++i) {
    const size_t k = spread[i];
    const Column& c = store.At(k);
    bool coding = looksFew[i];
    if (coding) {
      codings.push_back(std::make_unique<Coding>());
      codings.back()->Column = k;
      // Its pages taken where the pieces write them, on their threads.
      codings.back()->Numbers.reserve(c.Count(), 0);
      codings.back()->Numbers.resize_for_overwrite(c.Count());
    }
    // The reader told the lengths of most columns: only the others are
    // measured here.
    bool measure = c.Shape() == ValueShape::Spread && c.OneLength() == Column::LengthsUntold;
    if (!coding && !measure) continue;
    for (uint32_t first = 0; first < c.Count(); first += PieceRows)
      pieces.push_back({k, first, std::min(c.Count(), first + PieceRows), coding, measure, {}, false, {}, {}, false});
  }
  auto codingOf = [&](size_t column) -> Coding* {
    for (auto& c : codings)
      if (c->Column == column) return c.get();
    return nullptr;
  };
  RunOnThreads(pieces.size(), threads, [&](size_t i) {
    Piece& p = pieces[i];
    const Column& c = store.At(p.Column);
    if (p.Measure) MeasurePiece(c, p);
    if (p.Coding) NumberPiece(c, p, codingOf(p.Column)->Numbers.data());
  });
  // The length every non-null value of a column has, if they have one.
  auto uniformLength = [&](size_t column) -> std::optional<uint32_t> {
    if (store.At(column).Shape() == ValueShape::Uniform) return store.At(column).UniformLength();
    switch (uint32_t told = store.At(column).OneLength()) {
      case Column::NoValueYet: return uint32_t(0);
      case Column::LengthsDiffer: return std::nullopt;
      case Column::LengthsUntold: break;
      default: return told;
    }
    std::optional<uint32_t> length;
    for (const Piece& p : pieces) {
      if (p.Column != column || !p.Length) continue;
      if (p.Lengths || (length && *length != *p.Length)) return std::nullopt;
      length = p.Length;
    }
    return length ? length : uint32_t(0);
  };
  for (auto& coding : codings) {
    std::vector<Piece*> mine;
    for (Piece& p : pieces)
      if (p.Column == coding->Column) {
        mine.push_back(&p);
        coding->Many |= p.Many;
      }
    if (!coding->Many) coding->Many = !MergePieces(*coding, mine);
  }

  // Each column takes its smallest shape; the column's own arena is let go
  // only once all its codes are written.
  std::vector<LargeArray<char>> codes(codings.size());
  std::vector<size_t> chosen;
  for (size_t i = 0; i < codings.size(); ++i) {
    Coding& coding = *codings[i];
    const Column& c = store.At(coding.Column);
    if (coding.Many) continue;
    size_t coded = CodedBytes(coding, c.Count());
    std::optional<uint32_t> length = uniformLength(coding.Column);
    if (coded > c.ValueBytes() || (length && coded > size_t(c.Count()) * *length)) continue;
    codes[i].reserve(size_t(c.Count()) * CodeWidthFor(coding), 0);
    codes[i].resize_for_overwrite(size_t(c.Count()) * CodeWidthFor(coding));
    chosen.push_back(i);
  }
  std::vector<size_t> codedPieces;
  for (size_t p = 0; p < pieces.size(); ++p)
    for (size_t i : chosen)
      if (pieces[p].Column == codings[i]->Column) codedPieces.push_back(p * codings.size() + i);
  // Each piece writes the codes of its own rows, and takes their pages on
  // the thread that writes them.
  RunOnThreads(codedPieces.size(), sideBySide, [&](size_t j) {
    const Piece& p = pieces[codedPieces[j] / codings.size()];
    size_t i = codedPieces[j] % codings.size();
    const uint16_t* numbers = codings[i]->Numbers.data();
    const uint16_t* map = p.Codes.data();
    char* out = codes[i].data();
    if (CodeWidthFor(*codings[i]) == 1) {
      for (uint32_t r = p.First; r < p.End; ++r) out[r] = char(uint8_t(map[numbers[r]]));
    } else {
      for (uint32_t r = p.First; r < p.End; ++r) {
        uint16_t code = map[numbers[r]];
        std::memcpy(out + size_t(r) * 2, &code, 2);
      }
    }
  });
  for (size_t i : chosen) {
    Coding& coding = *codings[i];
    coding.Numbers = {};
    store.At(coding.Column).MakeCoded(std::move(codes[i]), CodeWidthFor(coding), coding.Values);
  }

  for (size_t k = 0; k < store.ColumnCount(); ++k) {
    Column& c = store.At(k);
    if (!c.IsVariable() || c.Shape() != ValueShape::Spread || c.Count() == 0) continue;
    std::optional<uint32_t> length = uniformLength(k);
    if (length && size_t(c.Count()) * *length < c.ValueBytes()) c.MakeUniform(*length);
  }
}

}  // namespace engine
