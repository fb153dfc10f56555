// The shared opening of the test windows' descriptions.
#include "TestWindow.h"

// Joins fixed window settings with the caller's lines: events go between the font and scaling
// settings, children before the closing "end". Both are inserted as given, so each line must bring
// its own indentation and line break.
std::string TestWindowDescription(std::string_view name, std::string_view className, std::string_view children,
                                  std::string_view events) {
  std::string text = "object " + std::string(name) + ": " + std::string(className) + "\n";
  text += "  Left = 192\n  Top = 110\n  Width = 696\n  Height = 480\n";
  text += "  Caption = '" + std::string(name) + "'\n";
  text += R"(  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
)";
  text += events;
  text += "  PixelsPerInch = 96\n  TextHeight = 13\n";
  text += children;
  text += "end\n";
  return text;
}
