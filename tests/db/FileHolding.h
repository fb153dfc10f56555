// What the db tests ask of the operating system: a fresh directory, whether
// a file is held exclusively, a holder standing for another program, and the
// system's text for each way an open fails (FileHolding_<platform>.cpp).
#pragma once

#include <cstdint>
#include <string>

// A new directory under the system's temporary folder; its path in the
// system's own form.
std::string MakeTempDirectory();
// The separator the system writes between a directory and a name.
extern const char PathSeparator;

// Whether another holder has the file: an exclusive open of our own fails.
bool Held(const std::string& path);

// The file held exclusively, as another program would, for as long as this
// lives.
class Holder {
 public:
  explicit Holder(const std::string& path);
  ~Holder();
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

 private:
  std::intptr_t Handle_;
};

// The system's text for a file another program holds, a name that is not
// there, and a directory opened as a file.
enum class OpenFailure { Held, Missing, Directory };
std::string OpenFailureText(OpenFailure failure);
