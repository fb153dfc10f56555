// Text boundaries without a window: how texts break into characters, words,
// sentences and lines (Latin, Chinese, mixed, surrogate pairs, line breaks),
// and, for every text, boundary and offset, that the segment at an offset
// holds it and the segments before and after it are its neighbours; each
// text answered within a deadline, so a loop fails rather than hangs.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controls/TextBoundaries.h"

namespace {

// Walks the text by UTF-16 code units and writes each code point out as one to four bytes.
// Segments are cut in UTF-16 offsets, so this runs on finished pieces, both for comparing them
// with the narrow literals and for failure messages.
std::string Utf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Joins a surrogate pair and steps over its second half: D840 DC00 gives 0x10000 + (0x40 <<
    // 10) + 0 = 0x20000. The length check keeps a high surrogate in last place from reading past
    // the end; it is then written alone in the three-byte form.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+82B1 comes out as E8 8A B1: the top four bits, then six, then six.
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The text's segments, "|" between them.
std::string Segments(std::u16string_view text, TTextBoundary boundary) {
  // Read as one offset more than there are segments, the last being the end of the text: "ab  cd"
  // by words has to give 0, 2, 4, 6 to be shown as "ab|  |cd".
  const std::vector<int> starts = TextSegmentStarts(text, boundary);
  std::string shown;
  // Written as i + 1 < size, since size() - 1 would wrap around on an empty list. A list of no or
  // one offset shows as the empty string.
  for (size_t i = 0; i + 1 < starts.size(); ++i) {
    if (i) shown += "|";
    shown += Utf8(text.substr(starts[i], starts[i + 1] - starts[i]));
  }
  return shown;
}

// Runs `answer` on a thread of its own and waits for it up to a deadline;
// an answer that never comes fails the test (empty), and its thread is left
// behind holding only what it owns.
std::optional<std::string> AnswerInTime(std::function<std::string()> answer) {
  // Shared between this function and the thread, so a late answer still has a promise to write to
  // after the wait has been given up.
  auto done = std::make_shared<std::promise<std::string>>();
  std::future<std::string> finished = done->get_future();
  // Detached, because joining would wait on the very loop the deadline is there to catch.
  std::thread([answer = std::move(answer), done] { done->set_value(answer()); }).detach();
  // The empty optional equals no string, not even "", so a missed deadline also fails where the
  // expected answer is empty.
  if (finished.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return std::nullopt;
  return finished.get();
}

const TTextBoundary AllBoundaries[] = {TTextBoundary::Character, TTextBoundary::Word,      TTextBoundary::Sentence,
                                       TTextBoundary::Line,      TTextBoundary::Paragraph, TTextBoundary::None};

TEST(TextBoundaries, TextsBreakWhereAReaderExpects) {
  const struct {
    const char* name;
    std::u16string text;
    TTextBoundary boundary;
    const char* segments;
  } rows[] = {
      {"Latin words and the spaces between", u"ab  cd", TTextBoundary::Word, "ab|  |cd"},
      {"punctuation stands alone", u"4713-93, x", TTextBoundary::Word, "4713|-|93|,| |x"},
      {"each Han character is a word", u"花生", TTextBoundary::Word, "花|生"},
      {"Han beside Latin and digits", u"abc花生12 x", TTextBoundary::Word, "abc|花|生|12| |x"},
      {"full-width punctuation and space", u"花生，米　豆", TTextBoundary::Word, "花|生|，|米|　|豆"},
      {"a character outside the basic plane is one character", u"a\U00020000b", TTextBoundary::Character,
       "a|\U00020000|b"},
      {"and one Han word", u"a\U00020000\U00020001", TTextBoundary::Word, "a|\U00020000|\U00020001"},
      {"characters of Chinese text", u"花生x", TTextBoundary::Character, "花|生|x"},
      {"Latin sentences end before the next one's first letter", u"One. Two? Three", TTextBoundary::Sentence,
       "One. |Two? |Three"},
      {"a full stop inside a number ends nothing", u"Pi is 3.14. Yes", TTextBoundary::Sentence,
       "Pi is 3.14. |Yes"},
      {"Chinese sentences end at their mark", u"花生。米豆！好", TTextBoundary::Sentence, "花生。|米豆！|好"},
      {"a line break ends a sentence", u"ab\ncd", TTextBoundary::Sentence, "ab\n|cd"},
      {"lines keep their break, CR LF as one", u"ab\r\ncd\n\nx", TTextBoundary::Line, "ab\r\n|cd\n|\n|x"},
      {"paragraphs as lines", u"ab\ncd", TTextBoundary::Paragraph, "ab\n|cd"},
      {"one line without a break", u"花生 ab", TTextBoundary::Line, "花生 ab"},
      {"no boundary: the whole text", u"a b. c", TTextBoundary::None, "a b. c"},
      {"one character", u"花", TTextBoundary::Word, "花"},
      {"the empty text", u"", TTextBoundary::Word, ""},
  };
  for (const auto& row : rows) {
    // The lambda copies the text and the boundary: a thread left behind may outlive the table.
    EXPECT_EQ(AnswerInTime([text = row.text, boundary = row.boundary] { return Segments(text, boundary); }),
              row.segments)
        << row.name;
  }
}

// What a reader asks at each offset of a text: the segment there, the one
// before and the one after, which must meet without gap or overlap.
std::string CheckEveryOffset(const std::u16string& text, TTextBoundary boundary) {
  const int length = static_cast<int>(text.size());
  // Runs from -1 up to and including the length, so a text of two units is asked at -1, 0, 1 and
  // 2.
  for (int offset = -1; offset <= length; ++offset) {
    // Offset -1 stands for the end of the text and must be answered just as the length is.
    const int at_end = offset == -1 ? length : offset;
    const TTextSegment at = TextSegmentAt(text, boundary, offset);
    const TTextSegment before = TextSegmentBefore(text, boundary, offset);
    const TTextSegment after = TextSegmentAfter(text, boundary, offset);
    const std::string where = " at offset " + std::to_string(offset);
    // Segments are half-open: one from 0 to 2 holds offsets 0 and 1, while 2 belongs to the next.
    if (at_end < length && !(at.Start <= at_end && at_end < at.End)) return "the segment misses its offset" + where;
    // The end lies in no half-open segment. Characters answer there with an empty segment at the
    // length, the other boundaries with the last segment: for a text of one unit, 1 to 1 against
    // an End of 1.
    if (at_end == length && boundary != TTextBoundary::Character && at.End != length)
      return "at the end, not the last segment" + where;
    if (at_end == length && boundary == TTextBoundary::Character && !(at.Start == length && at.End == length))
      return "a character at the end" + where;
    if (at_end < length) {
      // An empty neighbour is accepted only at the text's edges; without the checks for that, a
      // search that found nothing would pass everywhere.
      if (!before.Empty() && before.End != at.Start) return "the segment before does not meet it" + where;
      if (before.Empty() && at.Start != 0) return "nothing before a segment that is not the first" + where;
      if (!after.Empty() && after.Start != at.End) return "the segment after does not meet it" + where;
      if (after.Empty() && at.End != length) return "nothing after a segment that is not the last" + where;
    } else {
      if (!after.Empty()) return "a segment after the end" + where;
      // From the end, the segment before is the last one itself, even for boundaries whose segment
      // at the end is that same one.
      if (before.End != length) return "before the end, not the last segment" + where;
    }
  }
  return "";
}

TEST(TextBoundaries, EveryOffsetOfEveryTextHasItsSegmentAndNeighbours) {
  const std::u16string texts[] = {
      u"4713939534091",
      u"花生",
      u"花生米 peanut，好吃。Yes! 3.14?\n第二行\r\n",
      u"\U00020000\U00020001x",
      std::u16string{char16_t(0xD800), u'a', char16_t(0xDC00)},  // unpaired surrogates
      u"。。。   ",
      u" ",
      u"花",
      u"a",
  };
  for (const std::u16string& text : texts) {
    for (TTextBoundary boundary : AllBoundaries) {
      // An empty answer means every offset held; otherwise it names the first that did not.
      EXPECT_EQ(AnswerInTime([text, boundary] { return CheckEveryOffset(text, boundary); }), "")
          << Utf8(text) << ", boundary " << static_cast<int>(boundary);
    }
  }
}

TEST(TextBoundaries, OffsetsOutsideTheTextAndTheEmptyTextHaveNoSegment) {
  for (TTextBoundary boundary : AllBoundaries) {
    // Just outside the accepted range of -1 to 2 for "ab". The empty text has no segment even at 0
    // and -1, which are valid in other texts.
    for (auto [text, offset] : {std::pair{std::u16string(u"ab"), -2}, {u"ab", 3}, {u"", 0}, {u"", -1}}) {
      for (auto find : {&TextSegmentAt, &TextSegmentBefore, &TextSegmentAfter}) {
        const TTextSegment segment = find(text, boundary, offset);
        // No segment is -1 to -1, distinct from the empty segment that characters give at the end,
        // whose offsets are the length.
        EXPECT_EQ(segment.Start, -1) << Utf8(text) << " " << offset;
        EXPECT_EQ(segment.End, -1) << Utf8(text) << " " << offset;
      }
    }
  }
}

}  // namespace
