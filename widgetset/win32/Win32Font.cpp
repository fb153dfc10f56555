// TWin32Font: a GDI font made from our description, with its metrics. The
// character set stored as the default one means the desktop's own, which
// here is Big5: the font is asked for that set explicitly, so that a face
// without Chinese glyphs is replaced by one that has them.
#include "widgetset/win32/Win32Font.h"

#include <algorithm>

#include "widgetset/win32/Win32Text.h"

HDC MeasuringDC() {
  static const HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

namespace {
HFONT MakeFont(const TFontDesc& desc) {
  LOGFONTW f{};
  // Both mean what the system's fonts mean by them: below zero the
  // character height, above zero the cell height.
  f.lfHeight = desc.Height;
  f.lfWeight = desc.Bold ? FW_BOLD : FW_NORMAL;
  f.lfItalic = desc.Italic;
  f.lfUnderline = desc.Underline;
  f.lfStrikeOut = desc.StrikeOut;
  f.lfCharSet = static_cast<BYTE>(desc.Charset == DEFAULT_CHARSET ? CHINESEBIG5_CHARSET : desc.Charset);
  f.lfOutPrecision = OUT_DEFAULT_PRECIS;
  f.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  f.lfQuality = DEFAULT_QUALITY;
  f.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring name = ToWide(desc.Name);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), f.lfFaceName);
  return CreateFontIndirectW(&f);
}
}  // namespace

TWin32Font::TWin32Font(const TFontDesc& desc) : Desc_(desc), Font_(MakeFont(desc)) {
  const HDC dc = MeasuringDC();
  const HGDIOBJ old = SelectObject(dc, Font_);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SIZE zero{};
  GetTextExtentPoint32W(dc, L"0", 1, &zero);
  SelectObject(dc, old);
  Metrics_ = {static_cast<int>(tm.tmHeight), static_cast<int>(zero.cx)};
}

TWin32Font::~TWin32Font() { DeleteObject(Font_); }

TWin32Font::TKept& TWin32Font::Kept(std::string_view text) const {
  return Kept_.Find(text, [](std::string_view t) { return TKept{ToWide(t), -1}; });
}

const std::wstring& TWin32Font::Wide(std::string_view text) const { return Kept(text).Wide; }

int TWin32Font::TextWidth(std::string_view text) const {
  TKept& kept = Kept(text);
  if (kept.Width < 0) {
    const HDC dc = MeasuringDC();
    const HGDIOBJ old = SelectObject(dc, Font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, kept.Wide.data(), static_cast<int>(kept.Wide.size()), &size);
    SelectObject(dc, old);
    kept.Width = static_cast<int>(size.cx);
  }
  return kept.Width;
}
