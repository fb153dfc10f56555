// Putting a long text on the clipboard without holding up the loop: the
// text is turned into the platform's form on a thread of its own while the
// loop goes on (repaints and input too), and the result is handed to the
// clipboard from the loop. Both widget sets use it; each supplies the
// conversion, the hand-over and how the wait cursor is shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TWidgetSet;

class TClipboardWork {
 public:
  // Texts this long or longer are converted away from the loop: shorter
  // ones take less than a frame where they are.
  static constexpr size_t LongTextBytes = size_t(1) << 20;

  // `showBusy(true)` when work begins while none is under way,
  // `showBusy(false)` once the last is done.
  TClipboardWork(TWidgetSet& widgetSet, std::function<void(bool busy)> showBusy);
  ~TClipboardWork();
  TClipboardWork(const TClipboardWork&) = delete;
  TClipboardWork& operator=(const TClipboardWork&) = delete;

  // Runs `convert` on a thread of its own; what it returns is then run from
  // the loop to put the result on the clipboard, unless a later Start came
  // meanwhile (the later copy wins). An error `convert` throws is raised
  // from the loop, and goes to the error box.
  using TConvert = std::function<std::function<void()>()>;
  void Start(TConvert convert);
  // A copy put on the clipboard at once: no conversion still under way may
  // replace it.
  void Forget() { ++Started_; }
  bool Busy() const { return !Jobs_.empty(); }

 private:
  struct TJob;
  void Poll();

  TWidgetSet& WidgetSet_;
  std::function<void(bool)> ShowBusy_;
  std::vector<std::shared_ptr<TJob>> Jobs_;  // under way, in the order started
  uint64_t Started_ = 0;                     // the number of the latest started
  int Timer_ = 0;
};
