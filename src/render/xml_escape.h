#pragma once
// Text placed inside SVG or HTML markup: the characters that would end a text node or an attribute
// value replaced by their entities.
#include <string>
#include <string_view>

namespace cellform::render {

// "&", "<", ">" and '"' as "&amp;", "&lt;", "&gt;" and "&quot;"; every other byte as it is.
std::string XmlEscaped(std::string_view text);

}  // namespace cellform::render
