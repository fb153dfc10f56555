// The program's texts in Traditional Chinese, as a desktop in Taiwan words
// them. Written in UTF-8 and turned into code page 950 as the program
// starts: every one of them has a Big5 form (a test checks that).
#include "rtl/TextLanguages.h"

namespace {

// Taiwan, Hong Kong and Macau write Traditional Chinese.
constexpr std::string_view ChineseTraditionalLocales[] = {"zh_TW", "zh_HK", "zh_MO", "zh_Hant"};

constexpr TTextEntry ChineseTraditionalEntries[] = {
    {TText::MenuSortByColumn, "依此欄排序"},
    {TText::MenuFind, "尋找"},
    {TText::MenuCopy, "複製"},
    {TText::MenuCopyRecord, "複製整筆紀錄"},
    {TText::MenuFitColumn, "自動調整欄寬"},
    {TText::MenuRefresh, "重新整理"},
    {TText::MenuKeepMatching, "只保留符合的紀錄"},
    {TText::MenuShowAll, "顯示全部紀錄"},
    {TText::NoteCondition, "%s 開頭為「%s」"},
    {TText::NoteListSeparator, "，"},
    {TText::NoteSeparator, " · "},
    {TText::NoteCount, "%s 筆，共 %s 筆"},
    {TText::NoteNoConditionOnField, "%s 是備忘或二進位欄位，無法設定條件"},
    {TText::NoteTableClosed, "資料表未開啟，未設定條件"},
    {TText::NoteAllRecords, "已顯示全部 %s 筆紀錄"},
    {TText::SortedAscending, "遞增排序"},
    {TText::SortedDescending, "遞減排序"},
    {TText::NameAndDescription, "%s，%s"},
    {TText::RowPosition, "第 %s 列，共 %s 列"},
    {TText::FoundAndColumn, "%s；%s"},
    {TText::NoMatch, "找不到相符的紀錄"},
};

}  // namespace

extern const TLanguageTexts ChineseTraditionalTexts{"zh_TW", ChineseTraditionalLocales, ChineseTraditionalEntries};
