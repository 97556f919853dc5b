/*
 * Writes JSON values as text, replacing malformed UTF-8 where the library would otherwise throw.
 */
#include "session/json_text.h"

namespace cellform::session {

std::string JsonText(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace cellform::session
