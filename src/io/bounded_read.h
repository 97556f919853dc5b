#pragma once
// Reading a whole input file with a bound on its size, for the readers of src/io.
#include <cstddef>
#include <string>

namespace cellform {

// The bytes of a regular file, a pipe or FIFO, or a character device, at most maxBytes of it:
// anything longer is refused without holding more than maxBytes + 1 bytes, as are folders and other
// kinds of file. A FIFO that no program writes to reads as empty (never waits for a writer to
// appear). Throws FileError naming the file ("cannot read: reason").
std::string ReadBoundedFile(const std::string& path, std::size_t maxBytes);

}  // namespace cellform
