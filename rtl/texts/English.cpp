// The program's texts in English, for every user no other table serves.
#include "rtl/TextLanguages.h"

namespace {

// The bare language code is enough for every region: Serves takes "en_US" and "en_GB" because an
// underscore follows the matched "en".
constexpr std::string_view EnglishLocales[] = {"en"};

// AnsiTexts stores each text at the index of its Id, so the order of the rows is free, but an Id
// left out gives an empty text.
constexpr TTextEntry EnglishEntries[] = {
    {TText::MenuSortByColumn, "Sort by this column"},
    {TText::MenuFind, "Find"},
    {TText::MenuCopy, "Copy"},
    {TText::MenuCopyRecord, "Copy record"},
    {TText::MenuFitColumn, "Fit column"},
    {TText::MenuRefresh, "Refresh"},
    {TText::MenuKeepMatching, "Keep only matching records"},
    {TText::MenuShowAll, "Show all records"},
    {TText::NoteCondition, "%s begins with \"%s\""},
    {TText::NoteListSeparator, ", "},
    {TText::NoteSeparator, " · "},
    {TText::NoteCount, "%s of %s records"},
    {TText::NoteNoConditionOnField, "%s is a memo or blob field: it takes no condition"},
    {TText::NoteTableClosed, "No records are open: no condition was set"},
    {TText::NoteAllRecords, "all %s records shown"},
    {TText::SortedAscending, "sorted ascending"},
    {TText::SortedDescending, "sorted descending"},
    {TText::NameAndDescription, "%s, %s"},
    {TText::RowPosition, "row %s of %s"},
    {TText::FoundAndColumn, "%s; %s"},
    {TText::NoMatch, "no match"},
};

}  // namespace

// A const object at namespace scope is private to its file unless declared extern. Its spans only
// point at the arrays above, which live as long as the program.
extern const TLanguageTexts EnglishTexts{"en", EnglishLocales, EnglishEntries};
