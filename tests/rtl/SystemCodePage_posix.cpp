// iconv's code page 950 leaves the user-defined area unassigned.
#include "SystemCodePage.h"

const char* const UserDefinedPairText = "?";
