// Event properties: a handler a component calls, remembered together with the
// name of the published method it was bound to, so a form can be written back.
#pragma once

#include <functional>
#include <utility>

#include "rtl/AnsiString.h"

class TObject;

template <class Signature>
class TEvent;

// An event with the handler's parameters as its signature, e.g.
//   using TNotifyEvent = TEvent<void(TObject* Sender)>;
//   using TDBGridClickEvent = TEvent<void(TColumn* Column)>;
// Calling an unassigned event does nothing, so a control can raise its
// events without testing them first.
template <class... Args>
class TEvent<void(Args...)> {
 public:
  using Handler = std::function<void(Args...)>;

  TEvent() = default;
  // A handler set by code; the method name is what a writer stores for it.
  TEvent(Handler handler, AnsiString methodName = {})  // NOLINT: lambdas convert implicitly
      : Handler_(std::move(handler)), MethodName_(std::move(methodName)) {}
  template <class F>
    requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, TEvent>)
  TEvent(F&& handler)  // NOLINT: lambdas convert implicitly
      : Handler_(std::forward<F>(handler)) {}

  explicit operator bool() const { return static_cast<bool>(Handler_); }
  void operator()(Args... args) const {
    if (Handler_) Handler_(std::forward<Args>(args)...);
  }

  const Handler& Function() const { return Handler_; }
  // The published method this event is bound to; empty for a handler set by
  // code without a name, or for no handler.
  const AnsiString& MethodName() const { return MethodName_; }

 private:
  Handler Handler_;
  AnsiString MethodName_;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;
