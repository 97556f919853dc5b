#include "search/evolution_log.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace cellform {

void ClearLog(FormState& form) {
    form.Mem_Debug.lines.clear();
}

void AppendLog(FormState& form, std::string line) {
    form.Mem_Debug.lines.push_back(std::move(line));
}

namespace {

void AppendNumber(std::string& out, int n) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, end);
}

// Each group writes at most 11 characters per member plus its brackets.
std::size_t GroupListTextBound(const GroupList& list) {
    std::size_t n = 0;
    for (const Group& g : list.groups)
        n += 2 + g.members.size() * 13;
    return n;
}

std::string GroupLine(std::string_view prefix, const GroupList& list) {
    std::string line;
    line.reserve(prefix.size() + GroupListTextBound(list) + 1);
    line.append(prefix);
    AppendGroupListText(line, list);
    line += '}';
    return line;
}

std::string NumberedLine(std::string_view a, int x, std::string_view b, int y, std::string_view c, int z) {
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + 36);
    line.append(a);
    AppendNumber(line, x);
    line.append(b);
    AppendNumber(line, y);
    line.append(c);
    AppendNumber(line, z);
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

}  // namespace

void AppendGroupListText(std::string& out, const GroupList& list) {
    for (const Group& g : list.groups) {
        out += '(';
        bool first = true;
        for (int m : g.members) {
            if (!first) out.append(", ");
            first = false;
            AppendNumber(out, m);
        }
        out += ')';
    }
}

void DumpGroupChanges(FormState& form, const GroupList& cells, const GroupList& families) {
    auto& lines = form.Mem_Debug.lines;
    lines.push_back(GroupLine("前一次的PART：{", form.BestFamilies));
    lines.push_back(GroupLine("演化後的PART：{", families));
    lines.emplace_back(kSeparatorLine);
    lines.push_back(GroupLine("前一次的CELL：{", form.BestCells));
    lines.push_back(GroupLine("演化後的CELL：{", cells));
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
    AppendNumber(line, machine);
    line.append("及P");
    AppendNumber(line, part);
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
    Converter cd("BIG5", "UTF-8");

    // Big5 never takes more bytes than UTF-8 for the same text (ASCII 1:1, others 2 for 2..4).
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd.Get(), &in, &inLeft, &dst, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            const std::size_t used = out.size() - outLeft;
            out.resize(out.size() * 2 + 16);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // A character without a Big5 code, or invalid or truncated UTF-8: one "?" in its place.
        if (outLeft == 0) {
            const std::size_t used = out.size();
            out.resize(out.size() * 2 + 16);
            dst = out.data() + used;
            outLeft = out.size() - used;
        }
        *dst++ = '?';
        --outLeft;
        std::size_t skip = Utf8Length(static_cast<unsigned char>(*in));
        if (skip > inLeft) skip = inLeft;
        for (std::size_t i = 1; i < skip; ++i) {
            if ((static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
                skip = i;
                break;
            }
        }
        in += skip;
        inLeft -= skip;
        iconv(cd.Get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(out.size() - outLeft);
    return out;
}

void SaveLog(const std::vector<std::string>& lines, const std::string& path) {
    std::size_t size = 0;
    for (const std::string& l : lines)
        size += l.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& l : lines) {
        text.append(l);
        text.append("\r\n");
    }
    const std::string bytes = ToBig5(text);

    const std::string failure = "Cannot create file " + path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error(failure);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (std::fclose(file.release()) != 0 || !written) throw std::runtime_error(failure);
}

}  // namespace cellform
