// The one installed widget set.
#include "controls/WidgetSet.h"

#include <cassert>

#include "controls/Control.h"

namespace {
std::unique_ptr<TWidgetSet>& Installed() {
  static std::unique_ptr<TWidgetSet> widgetSet;
  return widgetSet;
}
}  // namespace

TWidgetSet& WidgetSet() {
  assert(Installed() && "no widget set installed");
  return *Installed();
}

bool HasWidgetSet() { return Installed() != nullptr; }

void InstallWidgetSet(std::unique_ptr<TWidgetSet> widgetSet) { Installed() = std::move(widgetSet); }

namespace {
// For widget sets that keep no fonts of their own: measures text through
// the widget set each time; the metrics once.
class TPlainFont final : public TNativeFont {
 public:
  TPlainFont(TWidgetSet& widgetSet, const TFontDesc& desc)
      : WidgetSet_(widgetSet), Desc_(desc), Metrics_(widgetSet.FontMetrics(desc)) {}
  const TFontDesc& Desc() const override { return Desc_; }
  TTextMetrics Metrics() const override { return Metrics_; }
  int TextWidth(std::string_view text) const override { return WidgetSet_.TextWidth(Desc_, text); }

 private:
  TWidgetSet& WidgetSet_;
  TFontDesc Desc_;
  TTextMetrics Metrics_;
};
}  // namespace

std::shared_ptr<TNativeFont> TWidgetSet::CreateFont(const TFontDesc& font) {
  return std::make_shared<TPlainFont>(*this, font);
}

// Calls from the loop are entries from the platform like any input: the
// error box shows what they throw, and nothing unwinds through the
// platform's loop.
void TWidgetSet::PostCall(std::function<void()> call) {
  QueueCall([call = std::move(call)] { Guarded(nullptr, call); });
}

int TWidgetSet::SetTimer(int milliseconds, std::function<void()> tick) {
  return StartTimer(milliseconds, [tick = std::move(tick)] { Guarded(nullptr, tick); });
}
