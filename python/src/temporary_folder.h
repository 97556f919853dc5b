#pragma once
// A new, empty folder in the system's temporary folder, removed with everything in it when the
// object goes out of scope.
#include <filesystem>

namespace cellform::python {

class TemporaryFolder {
  public:
    // Throws std::runtime_error when the folder cannot be made.
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace cellform::python
