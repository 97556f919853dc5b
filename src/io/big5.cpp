#include "io/big5.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace cellform {

// An open conversion descriptor, closed when it goes out of scope.
class Big5Encoder::Converter {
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

namespace {

// Length of the UTF-8 sequence starting with this byte; 1 for a byte that cannot start one.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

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

}  // namespace

Big5Encoder::Big5Encoder() : cd_(std::make_unique<Converter>("BIG5", "UTF-8")) {}

Big5Encoder::~Big5Encoder() = default;

void Big5Encoder::Append(std::string& out, std::string_view utf8) {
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
            ConvertRun(cd_->Get(), run, converted);
            it = cache_.emplace(std::string(run), std::move(converted)).first;
        }
        out.append(it->second);
        i = j;
    }
}

std::string ToBig5(std::string_view utf8) {
    Big5Encoder encoder;
    std::string out;
    encoder.Append(out, utf8);
    return out;
}

}  // namespace cellform
