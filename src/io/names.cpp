/*
 * Judges whether a text may serve as a name and converts names to and from their quoted form.
 * NameFault walks the bytes one UTF-8 sequence at a time, with Utf8Length giving each step, and
 * returns the first fault it meets as the tail of a sentence that its caller begins.
 * ReadQuotedName reads back what QuotedName writes; neither applies the rules of NameFault.
 */
#include "io/names.h"

namespace cellform {

namespace {

// The length of the UTF-8 sequence starting at text[i], or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    std::size_t length = 0;
    // The first byte narrows the range of the second: E0 needs A0 or more and F0 needs 90 or more,
    // which bars overlong forms, ED stops at 9F to bar surrogates, and F4 stops at 8F to end at
    // U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

std::optional<std::string> NameFault(std::string_view name) {
    if (name.empty()) return "is empty";
    if (name.size() > kMaxNameBytes) return "is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    for (std::size_t i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x20 || b == 0x7F) return "holds a line break or another control character";
        const std::size_t length = Utf8Length(name, i);
        if (length == 0) return "is not UTF-8 text (save the sheet as UTF-8)";
        // U+0080 to U+009F, the second range of control characters (NEL breaks lines for some
        // readers, CSI starts terminal escapes): C2 80 to C2 9F in UTF-8.
        if (b == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return "holds a line break or another control character";
        i += length;
    }
    return std::nullopt;
}

std::string QuotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::optional<std::string> ReadQuotedName(std::string_view text, std::size_t& pos) {
    std::string name;
    // A quote followed by another is one quote of the name, so "a""b" gives a"b, and a lone quote
    // ends it. When none ends it, pos keeps its old value.
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            name += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
            name += '"';
            ++i;
        } else {
            pos = i + 1;
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace cellform
