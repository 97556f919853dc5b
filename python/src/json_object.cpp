/*
 * Converts a JSON tree into Python objects by recursion, with one case per JSON value type; arrays
 * and objects convert their children first and so build new lists and dicts at every level.
 */
#include "json_object.h"

namespace cellform::python {

namespace py = pybind11;

py::object ToPython(const nlohmann::ordered_json& value) {
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::null:
        case nlohmann::ordered_json::value_t::discarded:
            return py::none();
        case nlohmann::ordered_json::value_t::boolean:
            return py::bool_(value.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
            return py::int_(value.get<std::int64_t>());
        // Unsigned numbers have their own case because values above the int64_t maximum, such as
        // 2^63, would not fit the signed one.
        case nlohmann::ordered_json::value_t::number_unsigned:
            return py::int_(value.get<std::uint64_t>());
        case nlohmann::ordered_json::value_t::number_float:
            return py::float_(value.get<double>());
        case nlohmann::ordered_json::value_t::string:
            return py::str(value.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::array: {
            py::list list;
            for (const nlohmann::ordered_json& item : value)
                list.append(ToPython(item));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            py::dict dict;
            // ordered_json iterates in insertion order and a Python dict keeps it, so the key
            // order survives.
            for (const auto& [key, item] : value.items())
                dict[py::str(key)] = ToPython(item);
            return dict;
        }
        case nlohmann::ordered_json::value_t::binary:
            break;
    }
    // Reached for binary values, which break out of the switch.
    throw py::type_error("a JSON value of this kind has no Python form");
}

}  // namespace cellform::python
