// Text numbered as a reader decodes it. A column whose first rows hold few
// distinct values (products, operators) is not written out value by value:
// each piece of rows numbers its values in a small table of its own, a
// byte a record, on whichever thread decodes it; once every row is in, the
// pieces' values are merged and sorted and the numbers turned into the
// column's codes in place. No offsets or arena are written and let go for
// such a column. Should the values turn out many after all, the column is
// written out as read and left to the compaction of the loaded table.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/RecordStore.h"
#include "engine/ValueTable.h"

namespace engine {

class TextNumbers {
 public:
  // Values a piece tells apart by its byte; one more is 0, a null record.
  static constexpr uint32_t MostInPiece = 255;
  // Distinct values among the first rows up to which a column is numbered:
  // enough for a product list of a few hundred names, a good way below a
  // piece's most, so that a piece seldom meets more.
  static constexpr uint32_t FewInFirstRows = 200;
  // Rows a piece numbers when one thread reads them all.
  static constexpr uint32_t PieceRows = 16384;

  // When the rows read so far of a spread column hold few distinct values:
  // numbers them as the first piece and makes the column Numbered, with
  // room for `rows` records; otherwise null, the column as it was.
  static std::unique_ptr<TextNumbers> StartIfFew(Column& column, size_t rows);

  // The table of a new piece of rows from `first` on, which a decoder fills
  // and nothing else touches until it is done; it stays where it is.
  ValueTable* NewPiece(uint32_t first);
  // Rows from `row` on are read again: their pieces go.
  void DropFrom(uint32_t row);

  // The column written out as read, spread again.
  void Spread(Column& column) const;
  // Every row read: each column Coded, its codes in its values' byte order
  // written over the numbers, all columns' on up to `threads` threads; or
  // spread again when its values are more than a code tells apart, or take
  // less room at one length than coded.
  static void End(const std::vector<std::pair<const TextNumbers*, Column*>>& numbered, unsigned threads);

 private:
  struct Piece {
    uint32_t First;
    ValueTable Values;
  };
  // Where each piece's rows end.
  uint32_t EndOf(size_t piece, uint32_t count) const {
    return piece + 1 < Pieces_.size() ? Pieces_[piece + 1]->First : count;
  }

  std::vector<std::unique_ptr<Piece>> Pieces_;  // by their first rows
};

}  // namespace engine
