/*
 * Compares the tail of a path with a lower-case extension, folding only the path's ASCII capitals,
 * so the locale has no influence.
 */
#include "io/file_extension.h"

#include <cstddef>

namespace cellform {

bool HasExtension(std::string_view path, std::string_view extension) {
    if (path.size() < extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = end[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}

}  // namespace cellform
