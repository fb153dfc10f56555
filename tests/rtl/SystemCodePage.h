// Where the system's own code page 950 reads bytes its own way
// (SystemCodePage_<platform>.cpp).
#pragma once

// The UTF-8 text of the pair 81 40, the first of the code page's
// user-defined area.
extern const char* const UserDefinedPairText;
