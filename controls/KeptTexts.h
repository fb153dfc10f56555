// What a native font made of a text (its width, its converted or laid-out
// form), kept for the next time: a grid draws the same texts over and over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

template <typename T>
class TKeptTexts {
 public:
  // Texts kept; past that the oldest are all forgotten at once, which a
  // screenful of cells never reaches.
  static constexpr size_t Limit = 2048;

  // What is kept for `text`, made by `make(text)` the first time.
  template <typename TMake>
  T& Find(std::string_view text, TMake make) {
    if (auto kept = Kept_.find(text); kept != Kept_.end()) return kept->second;
    if (Kept_.size() >= Limit) Kept_.clear();
    return Kept_.emplace(std::string(text), make(text)).first->second;
  }

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, T, THash, std::equal_to<>> Kept_;
};
