// Windows gives the user-defined area its private-use characters (end-user
// defined characters, with their own fonts).
#include "SystemCodePage.h"

const char* const UserDefinedPairText = "\uEEB8";
