// The message an action fails with.
#include "ErrorMessage.h"

#include "rtl/Exceptions.h"

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no error";
}
