#pragma once

#include <functional>
#include <string>

namespace Net::System::detail {

// Error lines of the byte-buffer layer (the pool's leak line). Until the framework log facade is
// available here this writes "[yyyy-MM-dd HH:mm:ss][Error] <message>" to stderr; tests install a hook
// to see the lines. Any thread.
// TODO(wire): route to NDebug::LogError once the log facade lands and drop the hook.
void LogError(const std::string& message);

using ErrorLogHook = std::function<void(const std::string& message)>;
// Replaces the sink (null restores stderr); returns the previous hook.
ErrorLogHook SetErrorLogHook(ErrorLogHook hook);

}  // namespace Net::System::detail
