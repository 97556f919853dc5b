#pragma once
// Machine and part names as the files hold them: what a name may be (1 to kMaxNameBytes bytes of
// UTF-8 text without control characters: U+0000 to U+001F, U+007F and U+0080 to U+009F), and a
// name written in double quotes, a quote inside it doubled ("Bracket ""L"").
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cellform {

// The longest machine or part name, in bytes.
inline constexpr std::size_t kMaxNameBytes = 256;

// Why a text cannot be a machine or part name ("is empty", "is not UTF-8 text ..."), or nothing
// when it can.
std::optional<std::string> NameFault(std::string_view name);

// The name in double quotes, each quote inside doubled.
std::string QuotedName(std::string_view name);

// Reads a name in double quotes starting at text[pos] (which is '"'): the name, with pos just past
// its closing quote; nothing when the quotes are not closed in the text.
std::optional<std::string> ReadQuotedName(std::string_view text, std::size_t& pos);

}  // namespace cellform
