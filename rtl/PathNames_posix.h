// File names between Linux and code page 950. A Linux name is bytes: names
// in UTF-8 cross to code page 950 and back, and a part that is not UTF-8 (a
// folder copied from an old Big5 system, say) is taken for code page 950
// already. Going back cannot tell such a part from its UTF-8 spelling, so
// paths below the executable's folder go back with that folder's bytes
// exactly as the system gave them, whatever they are.
#pragma once

#include <string>
#include <string_view>

#include "rtl/AnsiString.h"

class TPosixPathNames {
 public:
  // `executablePath`: the running executable's path as the system gives it
  // (empty when it is not known).
  explicit TPosixPathNames(std::string_view executablePath);

  const AnsiString& ExecutablePath() const { return ExecutablePath_; }
  AnsiString ToAnsi(std::string_view osPath) const;
  std::string ToOs(std::string_view path) const;

 private:
  std::string OsFolder_;    // the executable's folder with its last '/', as given
  AnsiString AnsiFolder_;   // the same in code page 950
  AnsiString ExecutablePath_;
};
