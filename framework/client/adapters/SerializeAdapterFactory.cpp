/*
 * Maps a protocol name to a slot number and makes the adapter of that slot, through a registered
 * creator if there is one and the built-in switch if not. The slot is the one link between the
 * name table, the creator array and the switch, so their orders must agree. A mutex guards the
 * creator array; the name table is constant and is read without it.
 */
#include "framework/client/adapters/SerializeAdapterFactory.h"

#include <array>
#include <mutex>
#include <string>

#include "framework/client/adapters/SerializeAdapters.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Share {

namespace {
constexpr std::array<std::string_view, 4> kAdapterNames = {
    Adapter::SerializeAdapter::kFullName, Adapter::SerializeFastAdapter::kFullName,
    Adapter::SerializeAdapter2::kFullName, Adapter::SerializeAdapter3::kFullName};

// The built-in adapter of each name, in the order of kAdapterNames.
std::shared_ptr<ISerializeAdapter> BuiltIn(int32_t slot) {
    switch (slot) {
        case 0:
            return std::make_shared<Adapter::SerializeAdapter>();
        case 1:
            return std::make_shared<Adapter::SerializeFastAdapter>();
        case 2:
            return std::make_shared<Adapter::SerializeAdapter2>();
        case 3:
            return std::make_shared<Adapter::SerializeAdapter3>();
        // An unknown name arrives as slot -1 and gives null, which Create turns into its
        // exception.
        default:
            return nullptr;
    }
}

std::mutex g_adapterMutex;
std::array<SerializeAdapterFactory::Creator, 4> g_adapterCreators;

int32_t AdapterSlot(std::string_view name) {
    for (size_t i = 0; i < kAdapterNames.size(); ++i) {
        if (kAdapterNames[i] == name) return static_cast<int32_t>(i);
    }
    return -1;
}
}  // namespace

bool SerializeAdapterFactory::IsKnownName(std::string_view typeName) {
    return AdapterSlot(typeName) >= 0;
}

void SerializeAdapterFactory::Register(std::string_view typeName, Creator creator) {
    const int32_t slot = AdapterSlot(typeName);
    if (slot < 0) throw platform::ArgumentException("不是序列化适配器:" + std::string(typeName));
    std::lock_guard lock(g_adapterMutex);
    g_adapterCreators[static_cast<size_t>(slot)] = std::move(creator);
}

std::shared_ptr<ISerializeAdapter> SerializeAdapterFactory::Create(std::string_view typeName) {
    const int32_t slot = AdapterSlot(typeName);
    Creator creator;
    if (slot >= 0) {
        std::lock_guard lock(g_adapterMutex);
        // The creator is copied under the lock and run after its release, so it may itself call
        // Register or Create without a deadlock.
        creator = g_adapterCreators[static_cast<size_t>(slot)];
    }
    std::shared_ptr<ISerializeAdapter> adapter = creator ? creator() : BuiltIn(slot);
    // A registered creator that returns null also ends here; there is no fall-back to the built-in
    // adapter.
    if (!adapter) throw platform::InvalidOperationException("找不到序列化适配器:" + std::string(typeName));
    return adapter;
}

}  // namespace Net::Share
