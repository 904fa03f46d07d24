#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests use one as the persistent-data folder (and as a resource folder).
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "tessera");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder (creating subfolders) and returns its path.
    std::filesystem::path WriteFile(std::string_view relativePath, std::string_view content) const;

private:
    std::filesystem::path path_;
};

}  // namespace platform
