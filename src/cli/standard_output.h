#pragma once
// The program's standard output, checked: a full disk, a file size limit or a closed output would
// otherwise lose or cut the result while the command reports success.
#include <array>
#include <optional>
#include <streambuf>
#include <string>

namespace cellform::cli {

// A buffer over descriptor 1 that keeps the first write error; once one failed, nothing more is
// written. While it lives it is std::cout's buffer.
class StandardOutput : public std::streambuf {
  public:
    StandardOutput();
    // Writes what is left and gives std::cout its own buffer back.
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes what is buffered; returns why some of what was printed could not be written, or nothing
    // when all of it was.
    std::optional<std::string> Finish();

  protected:
    int sync() override;
    int_type overflow(int_type c) override;

  private:
    bool Drain();

    std::array<char, 1 << 16> buffer_{};
    int error_ = 0;  // errno of the first failed write
    std::streambuf* previous_ = nullptr;
};

}  // namespace cellform::cli
