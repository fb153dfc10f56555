// The scanner and the recursive-descent parser of form description text.
#include "classes/FormParser.h"

#include "classes/ReaderConsts.h"
#include "rtl/Exceptions.h"
#include "rtl/Numbers.h"
#include "rtl/ScopeExit.h"

namespace {

// Turns form description text into a tree of objects in a single pass. The scanner holds one
// current token, loaded by its constructor and replaced by each Next(), and the parser decides by
// that token alone without backing up. A parse method is entered with the first token of its
// construct current and leaves the token after it current. Keywords are scanned as plain
// identifiers, and the parser tells them apart where they matter. The first fault throws
// EReadError with a line number, so a caller gets a whole tree or none.
enum class TTokenKind { EndOfText, Ident, Integer, String, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::EndOfText;
  AnsiString Text;      // Ident: the name; String: the bytes
  int64_t Integer = 0;
  char Symbol = 0;
  int Line = 1;
};

[[noreturn]] void Fail(std::string_view what, int line) {
  throw EReadError(Format(classesconsts::SParseError, {what, IntToStr(line)}));
}

// Plain ASCII ranges, independent of the locale: a byte from 0x80 up is no letter and can appear
// only inside quotes.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  // Needs a hex digit. Setting bit 0x20 turns a capital into its small letter, so 'B' and 'b' both
  // give 1 + 10 = 11.
  return (c | 0x20) - 'a' + 10;
}

class TFormScanner {
 public:
  // The view is not copied, so the text must outlive the scanner. A bad first token already throws
  // here.
  explicit TFormScanner(std::string_view text) : Text_(text) { Next(); }

  const TToken& Token() const { return Token_; }

  void Next() {
    SkipBlanks();
    // A fresh token drops the old text, which the string scanners would otherwise append to. At
    // the end of the text it stays EndOfText, however often Next() is called.
    Token_ = TToken{};
    Token_.Line = Line_;
    if (AtEnd()) return;
    char c = Peek();
    // A '-' has no other use than a sign, so one without digits is reported as an invalid number.
    if (IsLetter(c))
      ScanIdent();
    else if (IsDigit(c) || c == '$' || c == '-' || (c == '+' && IsNumberAfterSign()))
      ScanInteger();
    else if (c == '\'' || c == '#')
      ScanString();
    else if (std::string_view("=:[],<>+").find(c) != std::string_view::npos) {
      Token_.Kind = TTokenKind::Symbol;
      Token_.Symbol = c;
      ++Pos_;
    } else {
      // Without the cast a byte from 0x80 up could be negative; byte 233 is shown as #233.
      unsigned char byte = static_cast<unsigned char>(c);
      AnsiString shown = byte > 32 && byte < 127 ? "'" + AnsiString(1, c) + "'" : "#" + IntToStr(byte);
      Fail(Format(classesconsts::SInvalidCharacter, {shown}), Line_);
    }
  }

 private:
  bool AtEnd() const { return Pos_ >= Text_.size(); }
  char Peek(size_t ahead = 0) const {
    // The '\0' past the end is no letter, digit or quote, so the scanning loops stop there without
    // testing for the end.
    return Pos_ + ahead < Text_.size() ? Text_[Pos_ + ahead] : '\0';
  }
  // A '+' joins strings; it starts a number only when a digit follows.
  bool IsNumberAfterSign() const { return IsDigit(Peek(1)) || Peek(1) == '$'; }

  void SkipBlanks() {
    while (!AtEnd()) {
      char c = Peek();
      // Only '\n' counts a line, so a "\r\n" pair counts once.
      if (c == '\n')
        ++Line_;
      else if (c != ' ' && c != '\t' && c != '\r')
        return;
      ++Pos_;
    }
  }

  void ScanIdent() {
    size_t start = Pos_;
    // "Font.Name" becomes one token. In "Font." the dot is left behind, and the following Next()
    // rejects it as an invalid character.
    while (true) {
      while (IsLetter(Peek()) || IsDigit(Peek())) ++Pos_;
      // A dot joins the parts of a property path ("Font.Name").
      if (Peek() == '.' && IsLetter(Peek(1)))
        ++Pos_;
      else
        break;
    }
    Token_.Kind = TTokenKind::Ident;
    Token_.Text = AnsiString(Text_.substr(start, Pos_ - start));
  }

  void ScanInteger() {
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++Pos_;
    }
    uint64_t magnitude = 0;
    bool any = false;
    bool overflow = false;
    auto accumulate = [&](uint64_t base, int digit) {
      // Tested before multiplying, since the unsigned product would wrap unnoticed. The flag stays
      // set, so later digits cannot hide the overflow.
      if (magnitude > (UINT64_MAX - digit) / base) overflow = true;
      magnitude = magnitude * base + digit;
      any = true;
    };
    if (Peek() == '$') {
      ++Pos_;
      while (IsHexDigit(Peek())) accumulate(16, HexValue(Text_[Pos_++]));
    } else {
      while (IsDigit(Peek())) accumulate(10, Text_[Pos_++] - '0');
    }
    // The negative side reaches one further, to -2^63. Hex numbers keep to the same signed range,
    // so $FFFFFFFFFFFFFFFF is refused.
    uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
    // Looking at the next character refuses "12px" and "1.5" whole instead of splitting them into
    // two tokens.
    if (!any || overflow || magnitude > limit || IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '.')
      Fail(classesconsts::SInvalidNumber, Line_);
    Token_.Kind = TTokenKind::Integer;
    // Subtracting while unsigned lets a magnitude of 2^63 become the lowest int64_t; negating it
    // as a signed value would overflow.
    Token_.Integer = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  }

  // Quoted parts and #nnn bytes, written one after another, make one string.
  void ScanString() {
    // 'Main'#13#10'window' is one token of 4 + 2 + 6 = 12 bytes. A blank between parts ends the
    // string.
    Token_.Kind = TTokenKind::String;
    while (Peek() == '\'' || Peek() == '#') {
      if (Peek() == '\'')
        ScanQuoted();
      else
        ScanCharCode();
    }
  }

  void ScanQuoted() {
    ++Pos_;
    while (true) {
      // A string may not cross a line break, so a forgotten quote is reported on its own line and
      // does not swallow the lines below.
      if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail(classesconsts::SUnterminatedString, Line_);
      char c = Text_[Pos_++];
      if (c == '\'') {
        // A quote followed by another stands for one quote character: 'it''s' gives it's. A single
        // one closes the part.
        if (Peek() != '\'') return;
        ++Pos_;
      }
      Token_.Text += c;
    }
  }

  void ScanCharCode() {
    ++Pos_;
    unsigned value = 0;
    bool any = false;
    if (Peek() == '$') {
      ++Pos_;
      // Stopping once the value passes 0xFF keeps a long run of digits from overflowing it; the
      // check below then refuses the code.
      while (IsHexDigit(Peek()) && value <= 0xFF) {
        value = value * 16 + HexValue(Text_[Pos_++]);
        any = true;
      }
    } else {
      while (IsDigit(Peek()) && value <= 0xFF) {
        value = value * 10 + (Text_[Pos_++] - '0');
        any = true;
      }
    }
    if (!any || value > 0xFF || IsDigit(Peek())) Fail(classesconsts::SInvalidCharCode, Line_);
    Token_.Text += static_cast<char>(value);
  }

  std::string_view Text_;
  size_t Pos_ = 0;
  int Line_ = 1;
  TToken Token_;
};

// Objects and collections nest no deeper than this; the parser and the
// reader recurse once per level, and text nested without bound must end in
// an error, not in the end of the stack.
constexpr int kMaxNesting = 200;

class TFormTextParser {
 public:
  explicit TFormTextParser(std::string_view text) : Scanner_(text) {}

  TFormObject ParseRoot() {
    if (!IsKeyword("object")) Fail(Format(classesconsts::SCharExpected, {"object"}), Tok().Line);
    TFormObject root = ParseObject();
    // One root is all a text may hold, so a second object after its "end" is an error.
    if (Tok().Kind != TTokenKind::EndOfText) Fail(classesconsts::SEndOfTextExpected, Tok().Line);
    return root;
  }

 private:
  const TToken& Tok() const { return Scanner_.Token(); }
  void Next() { Scanner_.Next(); }
  bool IsKeyword(std::string_view word) const {
    return Tok().Kind == TTokenKind::Ident && SameText(Tok().Text, word);
  }
  bool IsSymbol(char c) const { return Tok().Kind == TTokenKind::Symbol && Tok().Symbol == c; }
  void ExpectSymbol(char c) {
    if (!IsSymbol(c)) Fail(Format(classesconsts::SCharExpected, {std::string_view(&c, 1)}), Tok().Line);
    Next();
  }
  AnsiString TakeIdent() {
    if (Tok().Kind != TTokenKind::Ident) Fail(classesconsts::SIdentifierExpected, Tok().Line);
    // Copied before Next(), which overwrites the token that Tok() refers to.
    AnsiString ident = Tok().Text;
    Next();
    return ident;
  }

  // A component or class name: an identifier other than a keyword.
  AnsiString TakeName() {
    // "item" is not refused here: it is a keyword only directly inside a collection.
    if (IsKeyword("object") || IsKeyword("end")) Fail(classesconsts::SIdentifierExpected, Tok().Line);
    return TakeIdent();
  }

  // Counts a level of nesting while it is being parsed.
  [[nodiscard]] auto NestingLevel(int line) {
    // Objects and collections share the count. With Depth_ at 200 the limit is reached and the
    // next level fails; the root is the first.
    if (Depth_ >= kMaxNesting) Fail(Format(classesconsts::SNestingTooDeep, {IntToStr(kMaxNesting)}), line);
    return ScopedValue(Depth_, Depth_ + 1);
  }

  // At "object".
  TFormObject ParseObject() {
    const auto level = NestingLevel(Tok().Line);
    TFormObject object;
    object.Line = Tok().Line;
    Next();
    // Whether this is the name or the class shows only at the next token: "object TPanel" leaves
    // Name empty.
    AnsiString first = TakeName();
    if (IsSymbol(':')) {
      Next();
      object.Name = std::move(first);
      object.ClassName = TakeName();
    } else {
      object.ClassName = std::move(first);
    }
    // Properties are accepted only until the first child. A property after a nested object, or the
    // end of the text, matches neither branch and fails, so the loop cannot run on.
    while (!IsKeyword("end")) {
      if (IsKeyword("object"))
        object.Children.push_back(ParseObject());
      else if (Tok().Kind == TTokenKind::Ident && object.Children.empty())
        object.Properties.push_back(ParseProperty());
      else
        FailInList(object.Children.empty());
    }
    Next();
    return object;
  }

  // What a list of properties (then "end") expected instead of the token.
  [[noreturn]] void FailInList(bool propertiesAllowed) {
    // At the end of the text the missing "end" is the more useful message, even where a property
    // could still have followed.
    if (propertiesAllowed && Tok().Kind != TTokenKind::EndOfText)
      Fail(classesconsts::SIdentifierExpected, Tok().Line);
    Fail(Format(classesconsts::SCharExpected, {"end"}), Tok().Line);
  }

  TFormProperty ParseProperty() {
    TFormProperty property;
    property.Line = Tok().Line;
    property.Path = TakeIdent();
    ExpectSymbol('=');
    property.Value = ParseValue();
    return property;
  }

  TFormValue ParseValue() {
    TFormValue value;
    switch (Tok().Kind) {
      case TTokenKind::Integer:
        value.Kind = TFormValue::TKind::Integer;
        value.Integer = Tok().Integer;
        Next();
        return value;
      case TTokenKind::String:
        value.Kind = TFormValue::TKind::String;
        value.Text = Tok().Text;
        Next();
        // The joined parts may stand on different lines, because the scanner skips line breaks
        // between tokens.
        while (IsSymbol('+')) {
          Next();
          if (Tok().Kind != TTokenKind::String) Fail(classesconsts::SStringExpected, Tok().Line);
          value.Text += Tok().Text;
          Next();
        }
        return value;
      case TTokenKind::Ident:
        value.Kind = TFormValue::TKind::Ident;
        value.Text = Tok().Text;
        Next();
        return value;
      default:
        break;
    }
    if (IsSymbol('[')) return ParseSet();
    if (IsSymbol('<')) return ParseCollection();
    Fail(classesconsts::SValueExpected, Tok().Line);
  }

  TFormValue ParseSet() {
    TFormValue value;
    value.Kind = TFormValue::TKind::Set;
    Next();
    // The empty set is handled first because the loop below demands an identifier; for the same
    // reason "[a,]" is refused.
    if (IsSymbol(']')) {
      Next();
      return value;
    }
    while (true) {
      value.Elements.push_back(TakeIdent());
      if (!IsSymbol(',')) break;
      Next();
    }
    ExpectSymbol(']');
    return value;
  }

  TFormValue ParseCollection() {
    // Item properties can hold collections in turn, so this path recurses and has to be counted
    // like nested objects.
    const auto level = NestingLevel(Tok().Line);
    TFormValue value;
    value.Kind = TFormValue::TKind::Collection;
    Next();
    while (!IsSymbol('>')) {
      if (!IsKeyword("item")) Fail(Format(classesconsts::SCharExpected, {">"}), Tok().Line);
      TFormItem item;
      item.Line = Tok().Line;
      Next();
      while (!IsKeyword("end")) {
        // The end of the text is no identifier either, so an unclosed item fails here instead of
        // looping.
        if (Tok().Kind != TTokenKind::Ident) FailInList(true);
        item.Properties.push_back(ParseProperty());
      }
      Next();
      value.Items.push_back(std::move(item));
    }
    Next();
    return value;
  }

  TFormScanner Scanner_;
  int Depth_ = 0;
};

}  // namespace

TFormObject ParseFormText(std::string_view text) { return TFormTextParser(text).ParseRoot(); }
