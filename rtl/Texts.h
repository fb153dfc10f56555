// The program's own words: its menu entries and what it tells a screen
// reader beyond the names on screen, in the user's language. The names the
// data and the form description bring (captions, field names, titles) and
// the messages of errors are not among them: they read the same in every
// language.
//
// A language is one table of texts (rtl/texts/, one file each, listed in
// rtl/CMakeLists.txt); English serves every user no other table serves.
#pragma once

#include <cstddef>

#include "rtl/AnsiString.h"

// One text of the program's own. A new text gets a name here and an entry
// in every language's table; a test checks that none is missing.
enum class TText {
  // The grid's menu.
  MenuSortByColumn,
  MenuFind,
  MenuCopy,
  MenuCopyRecord,
  MenuFitColumn,
  MenuRefresh,
  MenuKeepMatching,
  MenuShowAll,
  // The panel's note while conditions keep some records: each condition
  // ("%s begins with \"%s\"": field name, text), joined by the list
  // separator, then the note separator and the count ("%s of %s records":
  // kept, all); or why no condition was set. What a reader hears once the
  // conditions are gone ("all %s records shown": all).
  NoteCondition,
  NoteListSeparator,
  NoteSeparator,
  NoteCount,
  NoteNoConditionOnField,
  NoteTableClosed,
  NoteAllRecords,
  // How the order in force sorts by a column, told with its title.
  SortedAscending,
  SortedDescending,
  // A name followed by what describes it ("%s, %s": "KEYINTIME, sorted
  // ascending").
  NameAndDescription,
  // Where a row stands among all ("row %s of %s": "row 512 of 1000").
  RowPosition,
  // What a search found, told before the column searched ("%s; %s"), and
  // a search that found nothing.
  FoundAndColumn,
  NoMatch,
  Count
};
inline constexpr size_t TextCount = static_cast<size_t>(TText::Count);

// The text in the language chosen for the user at the first call, in code
// page 950 like every AnsiString.
const AnsiString& ProgramText(TText text);
