// Long clipboard texts converted on threads of their own, watched from the
// loop by a timer.
#include "controls/ClipboardWork.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>

#include "controls/WidgetSet.h"

struct TClipboardWork::TJob {
  uint64_t Number = 0;  // in the order started
  std::thread Thread;
  std::atomic<bool> Done{false};
  // Set by the thread before Done, read by the loop after it.
  std::function<void()> Deliver;
  std::exception_ptr Error;
};

namespace {

// How often the loop looks whether a conversion is done: a frame or so,
// which a wait of well under a second does not notice.
constexpr int PollMilliseconds = 15;

}  // namespace

TClipboardWork::TClipboardWork(TWidgetSet& widgetSet, std::function<void(bool busy)> showBusy)
    : WidgetSet_(widgetSet), ShowBusy_(std::move(showBusy)) {}

// The timer goes with the widget set, whose part this is.
TClipboardWork::~TClipboardWork() {
  for (const std::shared_ptr<TJob>& job : Jobs_) job->Thread.join();
}

void TClipboardWork::Start(TConvert convert) {
  auto job = std::make_shared<TJob>();
  job->Number = ++Started_;
  job->Thread = std::thread([job = job.get(), convert = std::move(convert)] {
    try {
      job->Deliver = convert();
    } catch (...) {
      job->Error = std::current_exception();
    }
    job->Done.store(true, std::memory_order_release);
  });
  const bool wasBusy = Busy();
  Jobs_.push_back(std::move(job));
  if (wasBusy) return;
  ShowBusy_(true);
  Timer_ = WidgetSet_.SetTimer(PollMilliseconds, [this] { Poll(); });
}

void TClipboardWork::Poll() {
  // Earlier copies that end after a later one are let go unseen.
  std::shared_ptr<TJob> latest;
  for (auto it = Jobs_.begin(); it != Jobs_.end();) {
    if (!(*it)->Done.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    (*it)->Thread.join();
    if ((*it)->Number == Started_) latest = *it;
    it = Jobs_.erase(it);
  }
  if (Jobs_.empty()) {
    WidgetSet_.KillTimer(Timer_);
    Timer_ = 0;
    ShowBusy_(false);
  }
  if (!latest) return;
  if (latest->Error) std::rethrow_exception(latest->Error);
  if (latest->Deliver) latest->Deliver();
}
