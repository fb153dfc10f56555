// The other half of a change made for the length of a scope: run when the
// scope ends, by return or by exception, so that no path leaves it undone.
#pragma once

#include <utility>

template <typename TAction>
class TScopeExit {
 public:
  explicit TScopeExit(TAction action) : Action_(std::move(action)) {}
  ~TScopeExit() { Action_(); }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  TAction Action_;
};

// `variable` holds `value` until the scope ends, then what it held before.
template <typename T, typename TValue>
[[nodiscard]] auto ScopedValue(T& variable, TValue value) {
  T saved = std::exchange(variable, std::move(value));
  return TScopeExit([&variable, saved = std::move(saved)]() mutable { variable = std::move(saved); });
}
