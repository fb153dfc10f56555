// The "%s: %s" naming of component errors.
#include "rtl/Exceptions.h"

AnsiString PrefixWithName(std::string_view name, std::string_view message) {
  if (name.empty()) return AnsiString(message);
  return Format("%s: %s", {name, message});
}
