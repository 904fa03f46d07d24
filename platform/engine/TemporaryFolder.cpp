/*
 * Creates a uniquely named folder, writes files below it and deletes the whole tree in the
 * destructor.
 */
#include "platform/engine/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Exceptions.h"

namespace platform {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // buffer; the finished name is read back from it.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) throw IOException("Could not create a temporary folder.");
    path_ = buffer.data();
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TemporaryFolder::WriteFile(std::string_view relativePath,
                                                 std::string_view content) const {
    const std::filesystem::path file = path_ / std::string(relativePath);
    // Opening a file for writing does not create its parent folders.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw IOException("Could not write " + file.string());
    return file;
}

}  // namespace platform
