// Text segments for assistive technology: one forward pass that marks where
// each segment starts; the questions about an offset look the starts up.
#include "controls/TextBoundaries.h"

#include <algorithm>

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at `i` and how many units it takes (an unpaired
// surrogate is a character of its own).
char32_t CodePointAt(std::u16string_view text, size_t i, size_t& units) {
  const char16_t c = text[i];
  if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
  }
  units = 1;
  return c;
}

bool IsLineBreak(char32_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x0B || c == 0x0C; }

bool IsSpace(char32_t c) {
  return c == u' ' || c == u'\t' || IsLineBreak(c) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x202F || c == 0x205F || c == 0x3000;
}

// Scripts written without spaces between words: each character stands
// alone, as a word-break library without a dictionary breaks them.
bool StandsAlone(char32_t c) {
  return (c >= 0x0E00 && c <= 0x0EFF) ||    // Thai, Lao
         (c >= 0x1100 && c <= 0x11FF) ||    // Hangul jamo
         (c >= 0x2E80 && c <= 0x2FDF) ||    // CJK radicals
         (c >= 0x3040 && c <= 0x30FF) ||    // kana
         (c >= 0x3100 && c <= 0x31FF) ||    // bopomofo, kana extensions
         (c >= 0x3400 && c <= 0x4DBF) ||    // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // CJK unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||    // CJK compatibility ideographs
         (c >= 0xFF66 && c <= 0xFFDC) ||    // half-width kana and Hangul
         (c >= 0x20000 && c <= 0x3FFFF);    // CJK extensions B and later
}

bool IsPunctuation(char32_t c) {
  if (c < 0x80) return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`' && c != u'_') ||
                       (c >= u'{' && c <= u'~') || c < 0x20 || c == 0x7F;
  return (c >= 0xA1 && c <= 0xBF && c != 0xAA && c != 0xB5 && c != 0xBA) || c == 0xD7 || c == 0xF7 ||
         (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E) || (c >= 0x3001 && c <= 0x303F) ||
         (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
         (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// A full-width mark ends a sentence where it stands; a Latin one only
// before a space ("3.14" and "e.g" go on).
bool EndsSentenceAtOnce(char32_t c) { return c == 0x3002 || c == 0xFF01 || c == 0xFF0E || c == 0xFF1F || c == 0xFF61; }
bool EndsSentenceBeforeSpace(char32_t c) { return c == u'.' || c == u'!' || c == u'?' || c == 0x2026; }
bool EndsSentence(char32_t c) { return EndsSentenceAtOnce(c) || EndsSentenceBeforeSpace(c); }

enum class TWordClass { Letters, Spaces, Alone };

TWordClass WordClassOf(char32_t c) {
  if (IsSpace(c)) return TWordClass::Spaces;
  if (StandsAlone(c) || IsPunctuation(c)) return TWordClass::Alone;
  return TWordClass::Letters;
}

// Whether a new segment starts at the character `c`, given the one before.
struct TBreaker {
  TTextBoundary Boundary;
  bool First = true;
  char32_t Before = 0;
  bool SentenceEnded = false;  // the sentence's end is passed: its marks and spaces go on
  bool EndMayFollow = false;   // a Latin end mark was passed: a space would end the sentence

  bool SentenceStartsAt(char32_t before, char32_t c) {
    bool starts = false;
    if (IsLineBreak(before) && !(before == u'\r' && c == u'\n')) {
      starts = true;
      SentenceEnded = EndMayFollow = false;
    } else if (SentenceEnded) {
      starts = !IsSpace(c) && !EndsSentence(c);
      if (starts) SentenceEnded = false;
    } else if (EndMayFollow) {
      if (IsSpace(c)) SentenceEnded = true;
      if (!EndsSentence(c)) EndMayFollow = false;
    }
    if (!SentenceEnded) {
      if (EndsSentenceAtOnce(c)) SentenceEnded = true;
      else if (EndsSentenceBeforeSpace(c)) EndMayFollow = true;
    }
    return starts;
  }

  bool StartsAt(char32_t c) {
    const bool first = First;
    First = false;
    const char32_t before = Before;
    Before = c;
    if (first) {
      if (Boundary == TTextBoundary::Sentence) SentenceStartsAt(0, c);
      return true;
    }
    switch (Boundary) {
      case TTextBoundary::Character: return true;
      case TTextBoundary::Word: {
        const TWordClass now = WordClassOf(c);
        return now == TWordClass::Alone || now != WordClassOf(before);
      }
      case TTextBoundary::Sentence: return SentenceStartsAt(before, c);
      case TTextBoundary::Line:
      case TTextBoundary::Paragraph:
        return IsLineBreak(before) && !(before == u'\r' && c == u'\n');
      case TTextBoundary::None: return false;
    }
    return false;
  }
};

// The index in `starts` of the segment holding `offset` (0 <= offset < length).
size_t SegmentIndex(const std::vector<int>& starts, int offset) {
  return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end() - 1, offset) - starts.begin()) - 1;
}

TTextSegment Segment(const std::vector<int>& starts, size_t index) { return {starts[index], starts[index + 1]}; }

// -1 stands for the end of the text; false for an offset outside it.
bool Normalize(std::u16string_view text, int& offset) {
  const int length = static_cast<int>(text.size());
  if (offset == -1) offset = length;
  return !text.empty() && offset >= 0 && offset <= length;
}

}  // namespace

std::vector<int> TextSegmentStarts(std::u16string_view text, TTextBoundary boundary) {
  std::vector<int> starts;
  TBreaker breaker{boundary};
  size_t units = 1;
  for (size_t i = 0; i < text.size(); i += units) {
    const char32_t c = CodePointAt(text, i, units);
    if (breaker.StartsAt(c)) starts.push_back(static_cast<int>(i));
  }
  starts.push_back(static_cast<int>(text.size()));
  return starts;
}

TTextSegment TextSegmentAt(std::u16string_view text, TTextBoundary boundary, int offset) {
  if (!Normalize(text, offset)) return {};
  const int length = static_cast<int>(text.size());
  if (offset == length && boundary == TTextBoundary::Character) return {length, length};
  const std::vector<int> starts = TextSegmentStarts(text, boundary);
  return Segment(starts, SegmentIndex(starts, std::min(offset, length - 1)));
}

TTextSegment TextSegmentBefore(std::u16string_view text, TTextBoundary boundary, int offset) {
  if (!Normalize(text, offset)) return {};
  const std::vector<int> starts = TextSegmentStarts(text, boundary);
  const size_t holding = offset == static_cast<int>(text.size()) ? starts.size() - 1 : SegmentIndex(starts, offset);
  if (holding == 0) return {};
  return Segment(starts, holding - 1);
}

TTextSegment TextSegmentAfter(std::u16string_view text, TTextBoundary boundary, int offset) {
  if (!Normalize(text, offset) || offset == static_cast<int>(text.size())) return {};
  const std::vector<int> starts = TextSegmentStarts(text, boundary);
  const size_t next = SegmentIndex(starts, offset) + 1;
  if (next + 1 >= starts.size()) return {};
  return Segment(starts, next);
}
