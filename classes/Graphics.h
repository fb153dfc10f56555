// Colours, character sets and font styles as the form description stores
// them: plain values with their names.
#pragma once

#include <cstdint>

#include "classes/Set.h"
#include "classes/TypeInfo.h"

// A colour: 0x00BBGGRR for an RGB value, or a system colour (the high byte
// 0xFF, the low byte the index of the system's colour), or clNone/clDefault.
using TColor = int32_t;

// The hexadecimal digits read blue, green, red, the reverse of the usual web notation: 0x000080 is
// a dark red and 0x800000 a dark blue.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// Serves both as the mark of a system colour and as the mask that tests for it. The cast is needed
// because 0xFF000000 exceeds the int32_t range; the result is -16777216, so system colours are
// negative numbers.
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
// The number joined to the mark is the position in StandardScheme in Graphics.cpp. The two lists
// must keep the same order, or ColorToRGB() returns another element's colour.
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
// An example of the stored value: 0xFF000000 with 15 in the low byte is 0xFF00000F, or -16777201
// as a TColor.
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
// The highest index in use. A further system colour needs a new entry in StandardScheme, whose
// size is fixed at 25, and one in ColorNames to be known by name.
inline constexpr TColor clInfoBk = clSystemColor | 24;

// Both special values lie above 0xFFFFFF, so they cannot equal an RGB colour, and their high
// bytes, 0x1F and 0x20, keep them apart from system colours.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// A const object at namespace scope is private to its file by default; extern lets other files
// share the one map defined in Graphics.cpp.
extern const TIdentMap ColorIdents;

// The whole high byte must be set. Testing for a nonzero result would also accept clNone, which
// leaves 0x1F000000 after the mask.
constexpr bool IsSystemColor(TColor color) { return (color & clSystemColor) == clSystemColor; }
// The RGB value (0x00BBGGRR) of a colour; system colours take the values of
// the system's standard scheme.
uint32_t ColorToRGB(TColor color);

using TFontCharset = uint8_t;
// These are the character set numbers of the Windows font API, so they are fixed from outside and
// must not be renumbered.
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
inline constexpr TFontCharset SYMBOL_CHARSET = 2;
inline constexpr TFontCharset MAC_CHARSET = 77;
inline constexpr TFontCharset SHIFTJIS_CHARSET = 128;
inline constexpr TFontCharset HANGEUL_CHARSET = 129;
inline constexpr TFontCharset JOHAB_CHARSET = 130;
inline constexpr TFontCharset GB2312_CHARSET = 134;
inline constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
inline constexpr TFontCharset GREEK_CHARSET = 161;
inline constexpr TFontCharset TURKISH_CHARSET = 162;
inline constexpr TFontCharset VIETNAMESE_CHARSET = 163;
inline constexpr TFontCharset HEBREW_CHARSET = 177;
inline constexpr TFontCharset ARABIC_CHARSET = 178;
inline constexpr TFontCharset BALTIC_CHARSET = 186;
inline constexpr TFontCharset RUSSIAN_CHARSET = 204;
inline constexpr TFontCharset THAI_CHARSET = 222;
inline constexpr TFontCharset EASTEUROPE_CHARSET = 238;
// The largest value a TFontCharset can hold, as the type is one byte wide.
inline constexpr TFontCharset OEM_CHARSET = 255;

extern const TIdentMap CharsetIdents;

// The position of a style is its bit in TFontStyles: 1, 2, 4 and 8 in this order, so bold with
// underline is 5. The uint8_t storage has room for eight styles; a ninth would need a wider type.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, uint8_t>;
// Maps names to bit numbers, not to masks, as set properties expect.
extern const TIdentMap FontStyleIdents;

enum TFontPitch { fpDefault, fpVariable, fpFixed };
extern const TIdentMap FontPitchIdents;
