/*
 * Turns typed text into machine or part pairs, or into a fault that says which text could not be
 * read. A list is cut at its commas, and each trimmed item goes through the same reader as a
 * single pair, which splits it at its one separator and reads a name on either side. The first
 * fault ends the reading and is returned in place of the pairs read so far.
 */
#include "optimize/constraints/pair_text.h"

#include <optional>

namespace cellform::optimize {

namespace {

// More digits than any matrix can need; keeps the number within an int.
constexpr std::size_t kMaxNumberDigits = 9;

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

struct Name {
    bool machine;
    int number;
};

std::optional<Name> ParseName(std::string_view text) {
    // The shortest name is a letter and one digit; leading zeros count towards the length, so M007
    // is read as machine 7.
    if (text.size() < 2 || text.size() > kMaxNumberDigits + 1) return std::nullopt;
    const char letter = text[0];
    const bool machine = letter == 'M' || letter == 'm';
    if (!machine && letter != 'P' && letter != 'p') return std::nullopt;
    int number = 0;
    for (char c : text.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // Numbers start at 1, so M0 is no name.
    if (number < 1) return std::nullopt;
    return Name{machine, number};
}

ParsedPairs Fail(PairFault::Kind kind, std::string_view text, char separator, std::string_view name = {}) {
    return ParsedPairs{{}, PairFault{kind, std::string(text), std::string(name), separator}};
}

}  // namespace

ParsedPairs ParsePair(std::string_view text, char separator) {
    const std::size_t cut = text.find(separator);
    // Exactly one separator is needed: M1-M2-M3 is refused here, before any name is read.
    if (cut == std::string_view::npos || text.find(separator, cut + 1) != std::string_view::npos)
        return Fail(PairFault::Kind::NotTwoNames, text, separator);
    const std::string_view first = Trim(text.substr(0, cut));
    const std::string_view second = Trim(text.substr(cut + 1));
    const std::optional<Name> a = ParseName(first);
    const std::optional<Name> b = ParseName(second);
    // The names are checked in typed order, so when both are bad the fault carries the first.
    for (const auto& [name, parsed] : {std::pair{first, a}, std::pair{second, b}})
        if (!parsed) return Fail(PairFault::Kind::NotAName, text, separator, name);
    if (a->machine != b->machine) return Fail(PairFault::Kind::MixedSides, text, separator);
    return ParsedPairs{{NamedPair{a->machine, ElementPair{a->number, b->number}}}, {}};
}

ParsedPairs ParsePairList(std::string_view text) {
    ParsedPairs all;
    if (Trim(text).empty()) return all;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(',', start);
        const std::string_view item =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        // An empty item is a fault, not skipped: "M1-M2," leaves an empty text after the comma,
        // which has no separator.
        ParsedPairs one = ParsePair(Trim(item), '-');
        if (!one.Ok()) return one;
        all.pairs.push_back(one.pairs.front());
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return all;
}

void AddPair(Constraints& c, const NamedPair& named, bool together) {
    auto& list = named.machines ? (together ? c.machinesTogether : c.machinesApart)
                                : (together ? c.partsTogether : c.partsApart);
    list.push_back(named.pair);
}

}  // namespace cellform::optimize
