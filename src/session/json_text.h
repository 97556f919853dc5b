#pragma once
// JSON values as text, the way every report of the program writes them.
#include <nlohmann/json.hpp>
#include <string>

namespace cellform::session {

// JSON text of a value (indent < 0: on one line). Bytes that are not UTF-8 (such as a file name's, in
// a message) become U+FFFD, so that the text is always whole and valid JSON.
std::string JsonText(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace cellform::session
