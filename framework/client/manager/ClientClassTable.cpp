/*
 * Maps class names to factories, so that a client can be created from a transport setting without
 * the caller knowing the concrete class. Create turns the protocol into a name, looks that name up
 * with Find and calls the factory it gets. Register and Find share one process-wide table and hold
 * its mutex for each access.
 */
#include "framework/client/manager/ClientClassTable.h"

#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "framework/base/helpers/TypeLookup.h"
#include "framework/base/logging/NDebug.h"
#include "framework/client/transports/QuillClient.h"
#include "framework/client/transports/TcpClient.h"
#include "framework/client/transports/UdpClient.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Client {

namespace {

struct Table {
    std::mutex mutex;
    // The transparent comparator lets Find look up a string_view without building a std::string.
    std::map<std::string, ClientClassTable::Factory, std::less<>> factories;

    Table() {
        factories.emplace("Net.Client.TcpClient", [](bool useMainThread) -> std::shared_ptr<ClientBase> {
            return std::make_shared<TcpClient>(useMainThread);
        });
        factories.emplace("Net.Client.QuillClient", [](bool useMainThread) -> std::shared_ptr<ClientBase> {
            return std::make_shared<QuillClient>(useMainThread);
        });
        // Not named by any transport setting, but a class of its own that groups may ask for by name.
        factories.emplace("Net.Client.UdpClient", [](bool useMainThread) -> std::shared_ptr<ClientBase> {
            return std::make_shared<UdpClient>(useMainThread);
        });
    }
};

// Built on first use, so Register may run even from another file's static initialiser; C++ makes
// this construction thread-safe.
Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

void ClientClassTable::Register(std::string className, Factory factory) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    if (!factory) {
        table.factories.erase(className);
        return;
    }
    table.factories.insert_or_assign(std::move(className), std::move(factory));
}

ClientClassTable::Factory ClientClassTable::Find(std::string_view className) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto found = table.factories.find(className);
    // The factory is returned as a copy, which stays callable after the lock is released even if
    // another thread replaces or erases the entry.
    return found != table.factories.end() ? found->second : Factory{};
}

std::string ClientClassTable::ClassName(Component::TransportProtocol protocol) {
    return fmt::format("Net.Client.{0}Client", Component::ToString(protocol));
}

std::shared_ptr<ClientBase> ClientClassTable::Create(Component::TransportProtocol protocol, bool useMainThread) {
    const std::string className = ClassName(protocol);
    Factory factory = Find(className);
    if (!factory) {
        Event::NDebug::LogError(Helper::TypeLookup::NotFoundMessage(className));
        throw platform::Exception(fmt::format("请导入:{0}协议!!!", Component::ToString(protocol)));
    }
    // Runs outside the table's lock, so a factory may itself call Find or Register without
    // deadlocking.
    return factory(useMainThread);
}

}  // namespace Net::Client
