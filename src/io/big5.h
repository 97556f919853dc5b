#pragma once
// UTF-8 to Big5 (code page 950), the encoding of the saved evolution log.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cellform {

// UTF-8 to Big5, text by text. ASCII is the same in both and is copied; every run of other bytes is
// converted once and remembered, since the log repeats a handful of Chinese prefixes. A character
// Big5 cannot hold, or a byte that is not valid UTF-8, becomes "?". Throws std::runtime_error when
// the system has no Big5 conversion.
class Big5Encoder {
  public:
    Big5Encoder();
    Big5Encoder(const Big5Encoder&) = delete;
    Big5Encoder& operator=(const Big5Encoder&) = delete;
    ~Big5Encoder();

    // Appends the Big5 bytes of the text.
    void Append(std::string& out, std::string_view utf8);

  private:
    class Converter;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unique_ptr<Converter> cd_;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> cache_;
};

// The Big5 bytes of one text.
std::string ToBig5(std::string_view utf8);

}  // namespace cellform
