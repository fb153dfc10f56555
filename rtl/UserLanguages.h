// The languages the user's system asks programs to speak, most wanted
// first, as locale names ("zh_TW.UTF-8", "zh-TW"). Read from the system
// alone: one file per platform.
#pragma once

#include <string>
#include <vector>

// Empty, or "C", when the system names no language.
std::vector<std::string> UserLanguages();
