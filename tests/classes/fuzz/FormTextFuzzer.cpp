// libFuzzer target: form description text on arbitrary bytes. Reading never
// crashes; what reads without error writes back as text that reads again to
// the same description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "TestComponents.h"
#include "classes/FormReader.h"
#include "classes/FormWriter.h"
#include "rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Trace().clear();
  auto form = std::make_unique<TTestForm>(nullptr);
  try {
    ReadComponentText(*form, std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const Exception&) {
    return 0;
  }
  const AnsiString written = WriteComponentText(*form);
  auto again = std::make_unique<TTestForm>(nullptr);
  try {
    ReadComponentText(*again, written);
  } catch (const Exception& e) {
    std::fprintf(stderr, "written text does not read: %s\n%s", e.Message().c_str(), written.c_str());
    std::abort();
  }
  if (WriteComponentText(*again) != written) {
    std::fprintf(stderr, "written text reads as another description:\n%s", written.c_str());
    std::abort();
  }
  return 0;
}
