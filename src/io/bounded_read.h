#pragma once
// Reading a whole input file with a bound on its size, for the readers of src/io.
#include <cstddef>
#include <string>

#include "io/file_error.h"

namespace cellform {

// Why a file could not be read, for a front end that words it itself; what() is the English message.
class ReadError : public FileError {
  public:
    enum class Kind {
        Folder,    // the path is a folder
        NotAFile,  // not a regular file, pipe or character device
        TooLarge,  // more than `maxBytes`
        System,    // the system refused: `systemError` is the errno value
    };
    ReadError(const std::string& path, Kind kind, std::size_t maxBytes, int systemError);
    Kind kind;
    std::size_t maxBytes;
    int systemError;
};

// The bytes of a regular file, a pipe or FIFO, or a character device, at most maxBytes of it:
// anything longer is refused without holding more than maxBytes + 1 bytes, as are folders and other
// kinds of file. A FIFO that no program writes to reads as empty (never waits for a writer to
// appear). Throws ReadError naming the file ("cannot read: reason").
std::string ReadBoundedFile(const std::string& path, std::size_t maxBytes);

}  // namespace cellform
