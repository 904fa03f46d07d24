#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Net::Client::Channels {

// The name under which an incoming file may be stored: the last component of `name` ('/' and '\' both
// separate components). Refused (nullopt, with the reason in `error`): an empty component, "." and
// "..", control characters (below 0x20 and 0x7F) and names longer than `maxBytes` bytes of UTF-8.
std::optional<std::string> SafeFileName(std::string_view name, size_t maxBytes, std::string& error);

}  // namespace Net::Client::Channels
