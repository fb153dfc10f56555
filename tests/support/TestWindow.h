// The opening of a test window's description: the stored settings it shares
// with the program's window (outer bounds, colour, font, scaling), so each
// test suite writes only the controls it needs.
#pragma once

#include <string>
#include <string_view>

// "object NAME: CLASS", the window's settings with `events` (lines such as
// "  OnCreate = FormCreate\n") in their stored place, then `children` and
// the closing "end". The caption is the name.
std::string TestWindowDescription(std::string_view name, std::string_view className, std::string_view children,
                                  std::string_view events = {});
