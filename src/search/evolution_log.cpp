#include "search/evolution_log.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "io/atomic_file.h"
#include "model/group_text.h"

namespace cellform {

LogLimitError::LogLimitError(std::size_t limitBytes)
    : std::runtime_error("The evolution log reached its limit of " + std::to_string(limitBytes >> 20) +
                         " MiB and the run was stopped; use a smaller candidate list capacity or iteration "
                         "count") {}

void ClearLog(SearchWindow& window) {
    window.LogLines().clear();
    window.Program().logBytes = 0;
}

namespace {

// Adds a line to the log, counting what it holds; throws LogLimitError when the line would take the
// log beyond its bound.
void PushLogLine(SearchWindow& window, std::string line) {
    ProgramState& state = window.Program();
    const std::size_t cost = line.size() + sizeof(std::string);
    if (cost > state.logLimitBytes - std::min(state.logBytes, state.logLimitBytes))
        throw LogLimitError(state.logLimitBytes);
    state.logBytes += cost;
    window.LogLines().push_back(std::move(line));
}

}  // namespace

void AppendLog(SearchWindow& window, std::string line) {
    PushLogLine(window, std::move(line));
}

void WriteLogHead(SearchWindow& window) {
    const ProgramState& state = window.Program();
    ClearLog(window);
    AppendLog(window, std::string(kInitialDataHeader));
    AppendLog(window, std::string(kSeparatorLine));
    DumpGroupChanges(window, state.BestCells, state.BestFamilies);
    AppendLog(window, std::string(kEvolutionHeader));
}

namespace {

// prefix, the group list text, "}": sized once and written in place.
std::string ListLine(std::string_view prefix, const GroupList& list) {
    std::string line;
    line.reserve(prefix.size() + GroupListTextLength(list) + 1);
    line.append(prefix);
    AppendGroupListText(line, list);
    line += '}';
    return line;
}

constexpr std::string_view kPreviousParts = "前一次的PART：{";
constexpr std::string_view kEvolvedParts = "演化後的PART：{";
constexpr std::string_view kPreviousCells = "前一次的CELL：{";
constexpr std::string_view kEvolvedCells = "演化後的CELL：{";

std::string NumberedLine(std::string_view a, int x, std::string_view b, int y, std::string_view c, int z) {
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + 36);
    line.append(a);
    AppendDecimal(line, x);
    line.append(b);
    AppendDecimal(line, y);
    line.append(c);
    AppendDecimal(line, z);
    return line;
}

std::string EfficacyLine(std::string_view prefix, std::string_view efficacyText) {
    std::string line;
    line.reserve(prefix.size() + efficacyText.size() + 1);
    line.append(prefix);
    line.append(efficacyText);
    line += '%';
    return line;
}

// Length of the UTF-8 sequence starting with this byte; 1 for a byte that cannot start one.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

// An open conversion descriptor, closed when it goes out of scope.
class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("Big5 conversion is not available");
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(cd_); }
    iconv_t Get() const { return cd_; }

  private:
    iconv_t cd_;
};

// Appends the Big5 bytes of one run of non-ASCII UTF-8. A character without a Big5 code, or bytes
// that are not valid UTF-8, become one "?" each.
void ConvertRun(iconv_t cd, std::string_view run, std::string& out) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Big5 never takes more bytes than UTF-8 for the same characters, nor "?" more than what it replaces.
    const std::size_t start = out.size();
    out.resize(start + run.size());
    char* in = const_cast<char*>(run.data());
    std::size_t inLeft = run.size();
    char* dst = out.data() + start;
    std::size_t outLeft = run.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG || outLeft == 0) break;  // cannot happen by the size rule above
        *dst++ = '?';
        --outLeft;
        std::size_t skip = std::min(Utf8Length(static_cast<unsigned char>(*in)), inLeft);
        for (std::size_t i = 1; i < skip; ++i) {
            if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                skip = i;
                break;
            }
        }
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - outLeft);
}

// The end of the run of ASCII bytes starting at i, eight bytes at a time while no high bit is set.
std::size_t EndOfAscii(std::string_view text, std::size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (std::uint64_t word = 0; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (word & kHighBits) break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

// UTF-8 to Big5, text by text. ASCII is the same in both and is copied; every run of other bytes is
// converted once and remembered, since the log repeats a handful of Chinese prefixes.
class Big5Encoder {
  public:
    void Append(std::string& out, std::string_view utf8) {
        std::size_t i = 0;
        while (i < utf8.size()) {
            std::size_t j = EndOfAscii(utf8, i);
            out.append(utf8.substr(i, j - i));
            i = j;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80)
                ++j;
            if (j == i) continue;
            const std::string_view run = utf8.substr(i, j - i);
            auto it = cache_.find(run);
            if (it == cache_.end()) {
                std::string converted;
                ConvertRun(cd_.Get(), run, converted);
                it = cache_.emplace(std::string(run), std::move(converted)).first;
            }
            out.append(it->second);
            i = j;
        }
    }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Converter cd_{"BIG5", "UTF-8"};
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> cache_;
};

}  // namespace

void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families) {
    const ProgramState& state = window.Program();
    PushLogLine(window, ListLine(kPreviousParts, state.BestFamilies));
    PushLogLine(window, ListLine(kEvolvedParts, families));
    PushLogLine(window, std::string(kSeparatorLine));
    PushLogLine(window, ListLine(kPreviousCells, state.BestCells));
    PushLogLine(window, ListLine(kEvolvedCells, cells));
}

const std::string& IncumbentLines::Line(Side& side, const GroupList& list, std::string_view prefix) {
    if (!side.valid || side.list != list) {
        side.list = list;
        side.line = ListLine(prefix, list);
        side.valid = true;
    }
    return side.line;
}

const std::string& IncumbentLines::PartsLine(const GroupList& families) {
    return Line(families_, families, kPreviousParts);
}

const std::string& IncumbentLines::CellsLine(const GroupList& cells) {
    return Line(cells_, cells, kPreviousCells);
}

void DumpGroupChanges(SearchWindow& window, const GroupList& cells, const GroupList& families,
                      IncumbentLines& incumbent) {
    const ProgramState& state = window.Program();
    PushLogLine(window, incumbent.PartsLine(state.BestFamilies));
    PushLogLine(window, ListLine(kEvolvedParts, families));
    PushLogLine(window, std::string(kSeparatorLine));
    PushLogLine(window, incumbent.CellsLine(state.BestCells));
    PushLogLine(window, ListLine(kEvolvedCells, cells));
}

std::string MachineTryLine(int machine, int fromCell, int toCell) {
    return NumberedLine("嘗試將M", machine, "從Cell", fromCell, "to ", toCell);
}

std::string PartTryLine(int part, int fromFamily, int toFamily) {
    return NumberedLine("嘗試將P", part, "從Part", fromFamily, "to ", toFamily);
}

std::string IsolationLine(int machine, int part) {
    std::string line;
    line.reserve(48);
    line.append("嘗試將M");
    AppendDecimal(line, machine);
    line.append("及P");
    AppendDecimal(line, part);
    line.append("獨立出來");
    return line;
}

std::string AcceptedLine(std::string_view efficacyText) {
    return EfficacyLine("演化成功，Eff=", efficacyText);
}

std::string RejectedLine(std::string_view efficacyText) {
    return EfficacyLine("演化失敗，Eff=", efficacyText);
}

std::string ToBig5(std::string_view utf8) {
    Big5Encoder encoder;
    std::string out;
    encoder.Append(out, utf8);
    return out;
}

void SaveLog(const std::vector<std::string>& lines, const std::string& path) {
    try {
        AtomicFileWriter file(path);
        Big5Encoder encoder;
        // The lines are converted into one buffer that is written whenever it fills.
        constexpr std::size_t kChunk = std::size_t{1} << 16;
        std::string buffer;
        buffer.reserve(2 * kChunk);
        for (const std::string& l : lines) {
            encoder.Append(buffer, l);
            buffer.append("\r\n");
            if (buffer.size() >= kChunk) {
                file.Write(buffer);
                buffer.clear();
            }
        }
        file.Write(buffer);
        file.Commit();
    } catch (const AtomicWriteError& e) {
        throw LogSaveError(path, e.what());
    }
}

}  // namespace cellform
