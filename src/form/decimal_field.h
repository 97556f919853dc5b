#pragma once
// A decimal number typed into a dialog's field ("0.85", "5", "1e3"; blanks around it ignored), read
// the same way wherever the window takes one. Only finite numbers are read; the caller checks the range.
#include <optional>
#include <string_view>

namespace cellform {

// The text without the blanks (spaces, tabs) around it.
std::string_view TrimField(std::string_view text);

std::optional<double> ReadDecimalField(std::string_view text);

// Whether the field holds anything but blanks.
bool FieldGiven(std::string_view text);

}  // namespace cellform
