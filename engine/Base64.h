// Standard Base64, as the XML packet writes binary values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string EncodeBase64(std::string_view bytes);
// Accepts padding and skips white space; nullopt on any other character.
std::optional<std::string> DecodeBase64(std::string_view text);

}  // namespace engine
