// Where a text breaks into characters, words, sentences and lines, as
// assistive technology asks of an edit ("the word at the caret", "the
// sentence before it"). Plain UTF-16, no locale: every answer is one pass
// over the text, whatever it holds.
//
// Segments cover the text without gaps:
// - character: one code point (a surrogate pair is one character);
// - word: a run of letters and digits, a run of spaces, or one mark of
//   punctuation; an ideograph or a syllable of a script written without
//   spaces (Han, kana, Hangul, Thai...) is a word of its own;
// - sentence: up to and including a full stop, question or exclamation
//   mark (Latin or full-width) and the spaces after it;
// - line and paragraph: up to and including a line break;
// - none: the whole text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TTextBoundary { Character, Word, Sentence, Line, Paragraph, None };

struct TTextSegment {
  int Start = -1;
  int End = -1;
  bool Empty() const { return Start >= End; }
};

// The starts of the text's segments in order, then the text's length.
std::vector<int> TextSegmentStarts(std::u16string_view text, TTextBoundary boundary);

// The segment holding `offset`; at the end of the text, the last segment
// (for characters: none, as no character stands there). -1 is the end of
// the text. An offset outside the text, or an empty text, gives {-1, -1}.
TTextSegment TextSegmentAt(std::u16string_view text, TTextBoundary boundary, int offset);
// The segment before / after the one holding `offset`; {-1, -1} when
// there is none.
TTextSegment TextSegmentBefore(std::u16string_view text, TTextBoundary boundary, int offset);
TTextSegment TextSegmentAfter(std::u16string_view text, TTextBoundary boundary, int offset);
