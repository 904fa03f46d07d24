/*
 * Turns plain names into paths inside one folder below the persistent-data folder, and does the
 * raw file reading and writing for the JSON templates in the header. Names pass through CheckName
 * in GetFilePath before they are joined to the folder, while TryReadText and WriteText take
 * finished paths and check nothing.
 */
#include "framework/base/config/PersistHelper.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "framework/base/config/Config.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Helper {

namespace {

std::string FolderPath() {
    const std::string base = Config::Config::BasePath();
    if (base.empty()) {
        throw platform::InvalidOperationException("No persistent-data folder: the engine is not running.");
    }
    return base + "/" + PersistHelper::Folder;
}

}  // namespace

void PersistHelper::CheckName(std::string_view name) {
    // The ".." test matches anywhere, so "a..b" is refused too. An embedded NUL is refused because
    // file-system calls would end the path there.
    const bool bad = name.empty() || name.find_first_of("/\\") != std::string_view::npos ||
                     name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos;
    if (bad) {
        throw platform::ArgumentException(
            fmt::format("'{}' is not a plain file name of the persist folder.", name), "name");
    }
}

std::string PersistHelper::GetPath() {
    return FolderPath();
}

std::string PersistHelper::GetFilePath(std::string_view name) {
    CheckName(name);
    // No separator is added, since the folder text already ends with one.
    return FolderPath() + std::string(name);
}

bool PersistHelper::Exists(std::string_view name) {
    const std::string path = GetFilePath(name);
    std::error_code error;
    return std::filesystem::is_directory(GetPath(), error) && std::filesystem::is_regular_file(path, error);
}

void PersistHelper::CreateFolder() {
    const std::string folder = FolderPath();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw platform::IOException(
            fmt::format("Could not create the folder '{}': {}", folder, error.message()));
    }
}

bool PersistHelper::TryReadText(const std::string& path, std::string& text) {
    std::error_code error;
    // A missing file, or a folder of that name, returns false and leaves the text untouched; a
    // file that exists but cannot be opened raises instead.
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::IOException(fmt::format("Could not open '{}'.", path));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

void PersistHelper::WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Forces buffered bytes out so that the check below catches a late write failure.
    out.flush();
    if (!out) throw platform::IOException(fmt::format("Could not write '{}'.", path));
}

}  // namespace Net::Helper
