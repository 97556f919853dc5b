/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "temporary_folder.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace cellform::python {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cellform-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern must be writable and then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("Cannot create a temporary folder: " +
                                 std::generic_category().message(errno));
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // With an error_code, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace cellform::python
