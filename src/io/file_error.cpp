/*
 * Builds the text of a FileError, leaving out the line when it is 0 or less, and quotes tokens for
 * use in such messages.
 */
#include "io/file_error.h"

namespace cellform {

namespace {

std::string ErrorText(const std::string& file, int line, const std::string& reason) {
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}

}  // namespace

std::string QuotedToken(std::string_view token) {
    std::string out = "'";
    std::size_t shown = 0;
    for (char c : token) {
        if (++shown > 24) {
            out += "...";
            break;
        }
        // A plain char may be negative, and its shifted value would then index outside kHex; as
        // unsigned, byte 0xE9 comes out as \xE9.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127) {
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out + "'";
}

FileError::FileError(const std::string& f, int l, const std::string& r)
    : std::runtime_error(ErrorText(f, l, r)), file(f), line(l), reason(r) {}

}  // namespace cellform
