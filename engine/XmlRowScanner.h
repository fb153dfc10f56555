// Reads the rows of a ROWDATA section in place, without building a document
// tree, for the shape every writer produces: empty ROW elements whose
// attributes are quoted values, with white space between them. It accepts
// only what the XML parser would accept and read the same way; anything
// else (comments, text, child elements, a value holding '<', a tab or a line
// break, which the parser would rewrite) makes it answer NotPlain, and the
// caller then reads the document with the parser.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace engine {

namespace xmlrows {

// Classes of bytes outside values...
enum : uint8_t {
  Other,      // ends a name
  Space,      // ' ', tab, CR, LF
  Name,       // digits, '-', '.': inside a name
  NameStart,  // letters, '_', ':', bytes from 0x80: a name may begin with them
};
// ...and inside them. Tab, CR, LF, '<' and NUL are the parser's business.
enum : uint8_t { InValue, Quote, Reference, HighByte, ParserOnly };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[size_t(c)] = Name;
  t['-'] = t['.'] = Name;
  for (int c = 'a'; c <= 'z'; ++c) t[size_t(c)] = NameStart;
  for (int c = 'A'; c <= 'Z'; ++c) t[size_t(c)] = NameStart;
  t['_'] = t[':'] = NameStart;
  for (int c = 0x80; c <= 0xFF; ++c) t[size_t(c)] = NameStart;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = Space;
  return t;
}
constexpr std::array<uint8_t, 256> MakeValueClasses() {
  std::array<uint8_t, 256> t{};
  t['"'] = t['\''] = Quote;
  t['&'] = Reference;
  for (int c = 0x80; c <= 0xFF; ++c) t[size_t(c)] = HighByte;
  t['\t'] = t['\r'] = t['\n'] = t['<'] = t['\0'] = ParserOnly;
  return t;
}
inline constexpr std::array<uint8_t, 256> Classes = MakeClasses();
inline constexpr std::array<uint8_t, 256> ValueClasses = MakeValueClasses();
}  // namespace xmlrows

class XmlRowScanner {
 public:
  enum class Step : uint8_t { Row, End, NotPlain };

  struct Attribute {
    std::string_view Name;
    std::string_view Value;  // raw: references not yet resolved
    bool HasReference;       // holds '&'
    bool HasHighBytes;       // holds bytes from 0x80
  };

  // [begin, end) is the text between <ROWDATA> and </ROWDATA>.
  XmlRowScanner(const char* begin, const char* end) : At_(begin), End_(end) {}

  const char* Position() const { return At_; }

  // Moves to the next ROW's first attribute (Row), or past the last row (End).
  Step NextRow() {
    SkipSpace();
    if (At_ == End_) return Step::End;
    if (End_ - At_ < 5 || At_[0] != '<' || At_[1] != 'R' || At_[2] != 'O' || At_[3] != 'W') return Step::NotPlain;
    At_ += 4;
    if (*At_ == '/') return TakeTagEnd() ? Step::Row : Step::NotPlain;
    if (Class(*At_) != xmlrows::Space) return Step::NotPlain;
    RowEnded_ = false;
    return Step::Row;
  }

  // The current row's next attribute: Row with `out` filled, End after the
  // row's closing "/>", or NotPlain.
  Step NextAttribute(Attribute& out) {
    if (RowEnded_) return Step::End;
    SkipSpace();
    if (At_ == End_) return Step::NotPlain;
    if (*At_ == '/') return TakeTagEnd() ? Step::End : Step::NotPlain;
    if (Class(*At_) != xmlrows::NameStart) return Step::NotPlain;
    const char* name = At_;
    do ++At_;
    while (At_ != End_ && Class(*At_) >= xmlrows::Name);
    out.Name = std::string_view(name, size_t(At_ - name));
    SkipSpace();
    if (At_ == End_ || *At_ != '=') return Step::NotPlain;
    ++At_;
    SkipSpace();
    if (At_ == End_ || (*At_ != '"' && *At_ != '\'')) return Step::NotPlain;
    const char quote = *At_++;
    const char* value = At_;
    bool reference = false, high = false;
    for (;; ++At_) {
      SkipOrdinaryValueBytes(high);
      if (At_ == End_) return Step::NotPlain;
      switch (ValueClass(*At_)) {
        case xmlrows::InValue:
          continue;
        case xmlrows::Quote:
          if (*At_ != quote) continue;
          break;
        case xmlrows::Reference:
          reference = true;
          continue;
        case xmlrows::HighByte:
          high = true;
          continue;
        default:
          return Step::NotPlain;
      }
      break;
    }
    out.Value = std::string_view(value, size_t(At_ - value));
    out.HasReference = reference;
    out.HasHighBytes = high;
    ++At_;
    // The parser wants white space or the tag's end after a value.
    if (At_ != End_ && Class(*At_) >= xmlrows::Name) return Step::NotPlain;
    return Step::Row;
  }

 private:
  static uint8_t Class(char c) { return xmlrows::Classes[static_cast<unsigned char>(c)]; }
  static uint8_t ValueClass(char c) { return xmlrows::ValueClasses[static_cast<unsigned char>(c)]; }

  // Steps over bytes of a value that need no look, eight at a time: all but
  // quotes, '&', '<', controls and (until one was met) bytes from 0x80.
  void SkipOrdinaryValueBytes(bool highSeen) {
    constexpr uint64_t Ones = 0x0101010101010101ull, Highs = 0x8080808080808080ull;
    auto zeroBytes = [](uint64_t v) { return (v - Ones) & ~v & Highs; };
    const uint64_t highMask = highSeen ? 0 : Highs;
    while (End_ - At_ >= 8) {
      uint64_t w;
      std::memcpy(&w, At_, 8);
      uint64_t look = zeroBytes(w ^ (Ones * '"')) | zeroBytes(w ^ (Ones * '\'')) | zeroBytes(w ^ (Ones * '&')) |
                      zeroBytes(w ^ (Ones * '<')) | ((w - Ones * 0x20) & ~w & Highs) | (w & highMask);
      // The lowest byte marked is always one to look at (a borrow only
      // carries upwards); the bytes are read little-endian.
      if (look) {
        At_ += __builtin_ctzll(look) / 8;
        return;
      }
      At_ += 8;
    }
  }

  // At a '/': takes the "/>" that ends an empty ROW element.
  bool TakeTagEnd() {
    if (End_ - At_ < 2 || At_[1] != '>') return false;
    At_ += 2;
    RowEnded_ = true;
    return true;
  }

  void SkipSpace() {
    while (At_ != End_ && Class(*At_) == xmlrows::Space) ++At_;
  }

  const char* At_;
  const char* End_;
  bool RowEnded_ = true;
};

}  // namespace engine
