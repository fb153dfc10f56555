// The small vocabulary the data-access layer shares with its users: dataset
// states, data events, field kinds and types, alignment and locate options.
#pragma once

#include <cstdint>

#include "classes/Set.h"

enum class TDataSetState : uint8_t { dsInactive, dsBrowse };

// How the order in force sorts by one field, when that field alone makes it.
enum class TFieldSort : uint8_t { None, Ascending, Descending };

// Every notice a dataset sends to its data sources and, through them, to
// their links. The info that goes with an event:
//   deFieldChange   the TField* whose value changed
//   deRecordChange  the TField* that changed, or 0 for the whole record
//   deDataSetScroll how far the window of records moved through the data:
//                   positive forward, negative back, 0 when only the
//                   current record moved inside it
//   others          0
enum class TDataEvent : uint8_t {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateState,
};

// Where a field's value lives: in the stored record, or computed.
enum class TFieldKind : uint8_t { fkData, fkCalculated, fkLookup, fkInternalCalc };

enum class TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftWideString,
  ftSmallint,
  ftInteger,
  ftLargeint,
  ftWord,
  ftLongWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftTimeStamp,
  ftMemo,
  ftBlob,
  ftDataSet,
};

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// Stored in one byte: loCaseInsensitive is bit 0, loPartialKey bit 1.
enum TLocateOption : uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption, uint8_t>;

enum TIndexOption : uint8_t {
  ixPrimary,
  ixUnique,
  ixDescending,
  ixCaseInsensitive,
  ixExpression,
  ixNonMaintained,
};
using TIndexOptions = TSet<TIndexOption, uint8_t>;
