// Native fonts kept by their description while they are asked for again:
// the most recently used first, the least recently used forgotten first.
// A canvas keeps a few (titles and cells), a widget set its desktop's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "controls/WidgetSet.h"

class TKeptFonts {
 public:
  using TMake = std::function<std::shared_ptr<TNativeFont>(const TFontDesc&)>;
  TKeptFonts(size_t capacity, TMake make) : Capacity_(capacity), Make_(std::move(make)) {}

  // The font for `desc`, made only when none kept has that description;
  // it is the latest from then on.
  const std::shared_ptr<TNativeFont>& Find(const TFontDesc& desc);
  // The font found or made last.
  const std::shared_ptr<TNativeFont>& Latest() const { return Fonts_.front(); }

 private:
  size_t Capacity_;
  TMake Make_;
  std::vector<std::shared_ptr<TNativeFont>> Fonts_;
};
