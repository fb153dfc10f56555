// Character references and entities of XML attribute values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class AttributeText : uint8_t {
  Ok,
  BadReference,  // a malformed or unknown reference
  BadUtf8,       // a UTF-8 document holding bytes that are no UTF-8
};

// Resolves &amp; &lt; &gt; &quot; &apos; &#ddd; &#xhh; and appends the text
// in code page 950 (`utf8` tells the document's encoding).
AttributeText AppendAttributeText(std::string_view raw, bool utf8, std::string& out);

// Escapes text for an attribute value: & < > " ' and control characters.
void AppendEscaped(std::string_view text, std::string& out);

}  // namespace engine
