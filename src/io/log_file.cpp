#include "io/log_file.h"

#include "io/atomic_file.h"
#include "io/big5.h"

namespace cellform {

void WriteLogLines(AtomicFileWriter& file, const std::vector<std::string>& lines, std::size_t from) {
    Big5Encoder encoder;
    // The lines are converted into one buffer that is written whenever it fills.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::string buffer;
    buffer.reserve(2 * kChunk);
    for (std::size_t i = from; i < lines.size(); ++i) {
        encoder.Append(buffer, lines[i]);
        buffer.append("\r\n");
        if (buffer.size() >= kChunk) {
            file.Write(buffer);
            buffer.clear();
        }
    }
    file.Write(buffer);
}

void SaveLog(const std::vector<std::string>& lines, const std::string& path) {
    try {
        AtomicFileWriter file(path);
        WriteLogLines(file, lines, 0);
        file.Commit();
    } catch (const AtomicWriteError& e) {
        throw LogSaveError(path, e.what());
    }
}

}  // namespace cellform
