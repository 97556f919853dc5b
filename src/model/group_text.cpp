/*
 * Builds group texts in two ways. List box lines grow by appending, one string a group, while the
 * log text of a whole list is measured first and then written through a raw pointer. Both get
 * their digits from WriteDecimal, and the measured path also needs DecimalLength and
 * GroupListTextLength to agree with what is written, character for character.
 */
#include "model/group_text.h"

#include <charconv>

namespace cellform {
namespace {

// Starts with one digit, plus the sign if negative, and adds one per division by ten: -120 starts
// at 2 and ends at 4. Negating in unsigned arithmetic also covers the smallest int.
std::size_t DecimalLength(int n) {
    std::size_t length = n < 0 ? 2 : 1;
    for (unsigned u = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); u >= 10; u /= 10)
        ++length;
    return length;
}

// Writes the decimal digits of n at out (room for 11 characters); returns the end.
char* WriteDecimal(char* out, int n) {
    // Group ids and member numbers are nearly always below 1000: their digits are written directly.
    if (n >= 0 && n < 1000) {
        if (n >= 100) *out++ = static_cast<char>('0' + n / 100);
        // The tens digit is written even when it is 0, so 105 gives 1, 0, 5.
        if (n >= 10) *out++ = static_cast<char>('0' + n / 10 % 10);
        *out++ = static_cast<char>('0' + n % 10);
        return out;
    }
    // Eleven characters hold the longest 32-bit value, -2147483648.
    return std::to_chars(out, out + 11, n).ptr;
}

}  // namespace

void AppendDecimal(std::string& out, int n) {
    char buffer[11];
    // WriteDecimal adds no terminator, so the text is appended as a pointer range.
    out.append(buffer, WriteDecimal(buffer, n));
}

void AppendGroupLine(std::string& out, const Group& group, std::string_view separator) {
    AppendDecimal(out, group.id);
    out += " : (";
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        if (i > 0) out += separator;
        AppendDecimal(out, group.members[i]);
    }
    out += ')';
}

std::string GroupLine(const Group& group, std::string_view separator) {
    std::string line;
    AppendGroupLine(line, group, separator);
    return line;
}

void WriteGroupLines(std::vector<std::string>& lines, const GroupList& list, std::string_view separator) {
    lines.resize(list.groups.size());
    for (std::size_t g = 0; g < list.groups.size(); ++g) {
        lines[g].clear();
        AppendGroupLine(lines[g], list.groups[g], separator);
    }
}

std::size_t GroupListTextLength(const GroupList& list) {
    std::size_t n = 0;
    for (const Group& g : list.groups) {
        n += 2;
        // Two characters for each ", " between members: "(1, 12)" counts 2 + 2 + 1 + 2 = 7.
        if (!g.members.empty()) n += 2 * (g.members.size() - 1);
        for (int m : g.members)
            n += DecimalLength(m);
    }
    return n;
}

void AppendGroupListText(std::string& out, const GroupList& list) {
    // Sized once, then written in place.
    const std::size_t at = out.size();
    out.resize(at + GroupListTextLength(list));
    // The pointer is taken after the resize, which may move the buffer. Too short a length would
    // make the loop write past the end, too long a one would leave null characters in the text.
    char* p = out.data() + at;
    for (const Group& g : list.groups) {
        *p++ = '(';
        for (std::size_t i = 0; i < g.members.size(); ++i) {
            if (i > 0) {
                *p++ = ',';
                *p++ = ' ';
            }
            p = WriteDecimal(p, g.members[i]);
        }
        *p++ = ')';
    }
}

std::string GroupListText(const GroupList& list) {
    std::string text;
    AppendGroupListText(text, list);
    return text;
}

}  // namespace cellform
