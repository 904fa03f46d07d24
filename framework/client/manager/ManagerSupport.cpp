/*
 * Turns a log mode into console handlers, a host name into one IPv4 address, and a settings record
 * into calls on a client. Binding and unbinding both derive their handlers from the same mode
 * table, so nothing is stored between the two calls. The caller must therefore pass the same mode
 * and owner to both.
 */
#include "framework/client/manager/ManagerSupport.h"

#include <fmt/format.h>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "framework/base/helpers/RandomHelper.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ClientBase.h"
#include "platform/engine/Console.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Component {

namespace {

void ConsoleInfo(const std::string& line) {
    platform::Console::Log(line);
}
void ConsoleWarning(const std::string& line) {
    platform::Console::LogWarning(line);
}
void ConsoleError(const std::string& line) {
    platform::Console::LogError(line);
}

using Event::LogHandler;

// The handlers of one mode.
struct LogBinding {
    // Each field serves the log level it is named after, whatever console call it makes: under
    // WarnAndError, warning holds ConsoleError.
    LogHandler info, warning, error;
    bool all = false;  // one handler bound to the three levels in one call
};

// Handlers are built from the owner and a fixed function, so a second call with the same arguments
// describes the same handlers. For example, LogAndWarning prints warnings as plain lines and
// errors as errors, while OnlyError leaves info and warning empty.
LogBinding BindingOf(LogMode mode, const void* owner) {
    const LogHandler info(owner, &ConsoleInfo);
    const LogHandler warning(owner, &ConsoleWarning);
    const LogHandler error(owner, &ConsoleError);
    switch (mode) {
        case LogMode::Default:
            return {info, warning, error};
        case LogMode::LogAll:
            return {info, info, info, true};
        case LogMode::LogAndWarning:
            return {info, info, error};
        case LogMode::WarnAndError:
            return {info, error, error};
        case LogMode::OnlyError:
            return {{}, {}, error};
        case LogMode::OnlyWarnAndError:
            return {{}, error, error};
        case LogMode::None:
            break;
    }
    // None and values outside the enumeration end here with three empty handlers and all false.
    return {};
}

}  // namespace

void ManagerSupport::BindLogs(LogMode mode, const void* owner) {
    const LogBinding binding = BindingOf(mode, owner);
    if (binding.all) {
        Event::NDebug::BindLogAll(binding.info);
    } else {
        Event::NDebug::BindLogAll(binding.info, binding.warning, binding.error);
    }
}

void ManagerSupport::UnbindLogs(LogMode mode, const void* owner) {
    const LogBinding binding = BindingOf(mode, owner);
    // Removal must take the same branch as binding did, because LogAll was bound through the
    // one-handler overload.
    if (binding.all) {
        Event::NDebug::RemoveLogAll(binding.info);
    } else {
        Event::NDebug::RemoveLogAll(binding.info, binding.warning, binding.error);
    }
}

std::vector<std::string> ManagerSupport::ResolveIPv4(const std::string& host) {
    asio::io_context io;
    asio::ip::tcp::resolver resolver(io);
    asio::error_code error;
    // The lookup is synchronous and blocks the calling thread, so io never has to be run. The
    // empty service name is enough because only addresses are kept, and the error_code overload
    // lets a failure be rethrown as SocketException.
    const auto results = resolver.resolve(asio::ip::tcp::v4(), host, "", error);
    if (error) throw platform::SocketException(fmt::format("{0}: {1}", host, error.message()));
    std::vector<std::string> addresses;
    for (const auto& entry : results) addresses.push_back(entry.endpoint().address().to_string());
    return addresses;
}

std::string ManagerSupport::PickAddress(const std::string& host) {
    const std::vector<std::string> addresses = ResolveIPv4(host);
    // Covers only a lookup that succeeds with no entries; a failed one has already thrown out of
    // ResolveIPv4.
    if (addresses.empty()) return host;
    const int32_t count = static_cast<int32_t>(addresses.size());
    // The number drawn is used as an index, so with three addresses it has to be 0, 1 or 2.
    return addresses[static_cast<size_t>(Share::RandomHelper::Range(0, count))];
}

void ManagerSupport::Apply(Client::ClientBase& client, const ClientSettings& settings) {
    client.SetAddress(settings.ip, settings.port);
    client.LogRpc = settings.debugRpc;
    client.SetMD5CRC(settings.md5CRC);
    client.ReconnectCount = settings.reconnectCount;
    client.ReconnectInterval = settings.reconnectInterval;
    client.SetHeartTime(settings.heartLimit, settings.heartInterval);
}

}  // namespace Net::Component
