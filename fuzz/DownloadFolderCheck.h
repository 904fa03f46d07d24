#pragma once

// The file-transfer targets' rule: whatever the input, nothing lands outside the download folder.

#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"

namespace Fuzz {

// A finding for any entry below `root` other than `download` itself and the files directly in it.
inline void CheckInsideDownloadFolder(const std::filesystem::path& root,
                                      const std::filesystem::path& download) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::filesystem::path path = entry.path();
        if (path == download) continue;
        if (path.parent_path() != download) Finding("a file outside the download folder: " + path.string());
    }
}

}  // namespace Fuzz
