// Names of colours, character sets and font styles; the standard scheme of
// system colours.
#include "classes/Graphics.h"

#include <array>

namespace {

// Searched from the top by IdentToInt() and IntToIdent(), in both directions: clRed stands for 255
// and 255 for clRed. A colour constant missing here would be written as a number and not be found
// by name. clNone and clDefault are listed too, although they are not RGB values.
constexpr TIdentMapEntry ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

// Character sets are sparse numbers, not a running index, so each entry carries its own value. A
// number between them, such as 3, has no name and IntToIdent() returns null for it.
constexpr TIdentMapEntry CharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// The values are bit numbers within a TFontStyles, not masks: fsUnderline is 2 and stands for the
// bit worth 4. The form writer shifts by them when it lists a set.
constexpr TIdentMapEntry FontStyleNames[] = {
    {fsBold, "fsBold"},
    {fsItalic, "fsItalic"},
    {fsUnderline, "fsUnderline"},
    {fsStrikeOut, "fsStrikeOut"},
};

// Here a value is the whole property, not a bit, since a font has a single pitch at a time.
constexpr TIdentMapEntry FontPitchNames[] = {
    {fpDefault, "fpDefault"},
    {fpVariable, "fpVariable"},
    {fpFixed, "fpFixed"},
};

// Red goes into the low byte: RGB(153, 180, 209) is 0xD1B499. The arguments are not masked, so one
// above 255 would spill into the next channel.
constexpr uint32_t RGB(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// The system's standard scheme, by the index in a system colour's low byte.
constexpr std::array<uint32_t, 25> StandardScheme = {
    RGB(200, 200, 200),  // clScrollBar
    RGB(0, 0, 0),        // clBackground
    RGB(153, 180, 209),  // clActiveCaption
    RGB(191, 205, 219),  // clInactiveCaption
    RGB(240, 240, 240),  // clMenu
    RGB(255, 255, 255),  // clWindow
    RGB(100, 100, 100),  // clWindowFrame
    RGB(0, 0, 0),        // clMenuText
    RGB(0, 0, 0),        // clWindowText
    RGB(0, 0, 0),        // clCaptionText
    RGB(180, 180, 180),  // clActiveBorder
    RGB(244, 247, 252),  // clInactiveBorder
    RGB(171, 171, 171),  // clAppWorkSpace
    RGB(51, 153, 255),   // clHighlight
    RGB(255, 255, 255),  // clHighlightText
    RGB(240, 240, 240),  // clBtnFace
    RGB(160, 160, 160),  // clBtnShadow
    RGB(109, 109, 109),  // clGrayText
    RGB(0, 0, 0),        // clBtnText
    RGB(67, 78, 84),     // clInactiveCaptionText
    RGB(255, 255, 255),  // clBtnHighlight
    RGB(105, 105, 105),  // cl3DDkShadow
    RGB(227, 227, 227),  // cl3DLight
    RGB(0, 0, 0),        // clInfoText
    RGB(255, 255, 225),  // clInfoBk
};

}  // namespace

// constinit makes the compiler refuse any run-time initialisation, so the maps are ready before
// other files' dynamic initialisers run, whatever the order of those files.
constinit const TIdentMap ColorIdents = ColorNames;
constinit const TIdentMap CharsetIdents = CharsetNames;
constinit const TIdentMap FontStyleIdents = FontStyleNames;
constinit const TIdentMap FontPitchIdents = FontPitchNames;

// Anything that is not a system colour is cut to its low 24 bits. That includes the special
// values: clNone (0x1FFFFFFF) gives 0xFFFFFF and clDefault (0x20000000) gives 0, so a caller for
// whom they mean something else must test for them first.
uint32_t ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return static_cast<uint32_t>(color) & 0xFFFFFF;
  // Only the low byte selects the entry: clBtnFace is 0xFF00000F, index 15, which gives 0xF0F0F0.
  size_t index = static_cast<uint32_t>(color) & 0xFF;
  // The byte can reach 255 but the scheme ends at 24; higher indexes give black instead of reading
  // past the array.
  return index < StandardScheme.size() ? StandardScheme[index] : 0;
}
