/*
 * Cuts a name down to its last path component and refuses what cannot serve as a file name,
 * setting `error` only on refusal.
 */
#include "framework/client/channels/FileName.h"

#include <fmt/format.h>

namespace Net::Client::Channels {

std::optional<std::string> SafeFileName(std::string_view name, size_t maxBytes, std::string& error) {
    // "a/b\c.txt" is cut at index 3 and gives "c.txt"; "a/" leaves an empty base and is refused.
    const size_t cut = name.find_last_of("/\\");
    const std::string_view base = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (base.empty() || base == "." || base == "..") {
        error = fmt::format("文件名无效: \"{0}\"", name);
        return std::nullopt;
    }
    if (base.size() > maxBytes) {
        error = fmt::format("文件名过长: {0}字节, 最多{1}字节", base.size(), maxBytes);
        return std::nullopt;
    }
    for (const char c : base) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            error = fmt::format("文件名含控制字符: 0x{0:02X}", u);
            return std::nullopt;
        }
    }
    return std::string(base);
}

}  // namespace Net::Client::Channels
