// The message an action fails with, for tests that compare it word for word.
#pragma once

#include <functional>
#include <string>

// The message of the error the action raises, or "no error".
std::string MessageOf(const std::function<void()>& action);
