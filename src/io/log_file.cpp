/*
 * Encodes log lines as Big5 through an AtomicFileWriter, either in one go (SaveLog) or in batches
 * while the log grows (LogFileStream). The stream counts the lines already written and sends just
 * the newer ones. An AtomicWriteError while streaming drops the writer, and a null file_ then
 * makes Commit fall back to SaveLog, which reports the error.
 */
#include "io/log_file.h"

#include "io/atomic_file.h"
#include "io/big5.h"

#include <utility>

namespace cellform {

void WriteLogLines(AtomicFileWriter& file, const std::vector<std::string>& lines, std::size_t from) {
    Big5Encoder encoder;
    // The lines are converted into one buffer that is written whenever it fills.
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::string buffer;
    // Room for a full chunk plus the line that overshoots it, so an ordinary line causes no
    // reallocation.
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

LogFileStream::LogFileStream(std::string path) : path_(std::move(path)) {
    try {
        file_ = std::make_unique<AtomicFileWriter>(path_);
    } catch (const AtomicWriteError&) {
        file_.reset();
    }
}

LogFileStream::~LogFileStream() = default;

void LogFileStream::Write(const std::vector<std::string>& lines) {
    if (!file_) return;
    // Lines already written cannot be taken back, so a log that shrank ends the streaming and
    // Commit saves it whole.
    if (lines.size() < written_) {
        file_.reset();
        return;
    }
    try {
        WriteLogLines(*file_, lines, written_);
        written_ = lines.size();
        file_->StartFlush();
    } catch (const AtomicWriteError&) {
        file_.reset();
    }
}

void LogFileStream::CatchUp(const std::vector<std::string>& lines) {
    if (file_ && lines.size() >= written_ + kBatchLines) Write(lines);
}

void LogFileStream::Commit(const std::vector<std::string>& lines) {
    Write(lines);
    if (file_) {
        try {
            file_->Commit();
            file_.reset();
            return;
        } catch (const AtomicWriteError&) {
            file_.reset();
        }
    }
    SaveLog(lines, path_);
}

}  // namespace cellform
