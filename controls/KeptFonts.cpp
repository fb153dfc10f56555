// TKeptFonts: a short list of native fonts, the latest first.
#include "controls/KeptFonts.h"

#include <algorithm>

const std::shared_ptr<TNativeFont>& TKeptFonts::Find(const TFontDesc& desc) {
  const auto kept = std::find_if(Fonts_.begin(), Fonts_.end(), [&](const auto& f) { return f->Desc() == desc; });
  if (kept != Fonts_.end()) {
    std::rotate(Fonts_.begin(), kept, kept + 1);
  } else {
    if (Fonts_.size() >= Capacity_) Fonts_.pop_back();
    Fonts_.insert(Fonts_.begin(), Make_(desc));
  }
  return Fonts_.front();
}
