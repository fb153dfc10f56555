// Test names made of the names of a table's rows.
#include "CaseNames.h"

#include <cctype>

std::string CaseName(std::string_view name) {
  std::string result(name);
  for (char& ch : result)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return result;
}
