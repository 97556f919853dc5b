#include "io/log_append.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "io/atomic_file.h"
#include "io/log_file.h"

namespace cellform {

void AppendLogLines(const std::vector<std::string>& lines, std::size_t from, const std::string& path) {
    try {
        AtomicFileWriter file(path);
        // The file as it is, copied a block at a time (the writer has refused anything but a
        // regular file or none).
        std::ifstream old(SaveTarget(path), std::ios::binary);
        if (old) {
            std::string block(std::size_t{1} << 20, '\0');
            while (old.read(block.data(), static_cast<std::streamsize>(block.size())) || old.gcount() > 0) {
                file.Write(std::string_view(block.data(), static_cast<std::size_t>(old.gcount())));
                if (old.eof()) break;
            }
            if (old.bad()) throw AtomicWriteError(EIO, std::strerror(EIO));
        }
        WriteLogLines(file, lines, from);
        file.Commit();
    } catch (const AtomicWriteError& e) {
        throw LogSaveError(path, e.what());
    }
}

}  // namespace cellform
