/*
 * Maps runtime types to small integer codes and back, and uses the codes to tag each parameter of
 * an RPC frame. One static table, guarded by a reader/writer lock, serves the registration calls
 * and both frame directions; EnsureInit builds it on first use. Serialize writes the head through
 * RpcFrame, then takes codes from the table and value bytes from NetConvertBinary. Deserialize
 * runs the same path backwards by giving RpcFrame callbacks that read a code, resolve it and
 * decode the value.
 */
#include "framework/serialization/NetConvertFast.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/serialization/NetConvert.h"
#include "framework/serialization/NetConvertBinary.h"
#include "framework/serialization/RpcFrame.h"
#include "platform/runtime/DBNull.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Serialize {

using platform::Boxed;
using platform::TypeInfo;

namespace {

// The two maps mirror each other: AddLocked fills both or neither, and Init clears both under the
// same exclusive lock. The code lookups and the snapshots take the lock shared.
struct CodeTable {
    std::shared_mutex mutex;
    std::unordered_map<uint16_t, const TypeInfo*> types;
    std::unordered_map<const TypeInfo*, uint16_t> types1;
};

CodeTable& Table() {
    static CodeTable table;
    return table;
}

std::atomic<bool> initialized{false};
std::mutex initMutex;

// Call this before locking the table's mutex: Init takes that mutex exclusively, and it is not
// recursive, so the opposite order would deadlock.
void EnsureInit() {
    if (initialized.load(std::memory_order_acquire)) return;
    std::lock_guard lock(initMutex);
    // Checked again because another thread may have finished Init while this one waited. If Init
    // throws, the flag stays false and the next use tries again.
    if (!initialized.load(std::memory_order_relaxed)) NetConvertFast::Init();
}

// The caller must hold the table's mutex exclusively. Both refusals come before the first insert,
// so a rejected type leaves the two maps in step.
void AddLocked(CodeTable& table, const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    if (table.types1.contains(type)) {
        throw platform::Exception(fmt::format("已经添加{0}键，不需要添加了!", type->FullName()));
    }
    // The current size is the next code: with 79 types present the new one gets 79. With 256
    // present, 256 & 0xFF is 0, which is taken, so the check below raises instead of overwriting
    // an entry.
    const auto code = static_cast<uint16_t>(table.types.size() & 0xFF);
    if (table.types.contains(code)) {
        throw platform::ArgumentException(
            fmt::format("An item with the same key has already been added. Key: {0}", code));
    }
    table.types.emplace(code, type);
    table.types1.emplace(type, code);
}

// The default table is NetConvertBinary's first 79 entries, so that codes and indices agree.
std::vector<const TypeInfo*> DefaultTypes() {
    std::vector<const TypeInfo*> types;
    types.reserve(NetConvertBinary::DefaultTypeCount);
    for (uint16_t index = 0; index < NetConvertBinary::DefaultTypeCount; ++index) {
        const TypeInfo* type = NetConvertBinary::IndexToType(index);
        // A gap is refused here because Init calls this before clearing anything; found later by
        // AddLocked, it would leave the table emptied and only partly refilled.
        if (type == nullptr) {
            throw platform::InvalidOperationException(
                fmt::format("NetConvertBinary's default table has no entry {0}.", index));
        }
        types.push_back(type);
    }
    return types;
}

// A null nameSpace means no filter. The lock is held across the whole loop, so no other thread's
// registration can slip a code in between the module's types.
void AddModuleTypes(const platform::ModuleInfo* module, const std::string_view* nameSpace) {
    if (module == nullptr) throw platform::ArgumentNullException("assembly");
    EnsureInit();
    CodeTable& table = Table();
    std::unique_lock lock(table.mutex);
    for (const TypeInfo* type : module->Types()) {
        if (type->IsAbstract() || type->IsInterface()) continue;
        if (nameSpace != nullptr && type->Namespace() != *nameSpace) continue;
        AddLocked(table, type);
    }
}

}  // namespace

// Must not lock initMutex: EnsureInit calls this while holding it, and a second lock on the same
// thread would deadlock.
void NetConvertFast::Init() {
    // Resolved before anything is cleared, so that a failing Init leaves the table as it was.
    std::vector<const TypeInfo*> defaults = DefaultTypes();
    CodeTable& table = Table();
    {
        // Clearing and refilling happen under one exclusive lock, so a reader sees the old table
        // or the finished default one. Types added beyond the defaults are dropped.
        std::unique_lock lock(table.mutex);
        table.types.clear();
        table.types1.clear();
        for (const TypeInfo* type : defaults) AddLocked(table, type);
    }
    // Stored only once the table is complete; the release pairs with the acquire load in
    // EnsureInit.
    initialized.store(true, std::memory_order_release);
}

void NetConvertFast::AddNetworkBaseType() {
    EnsureInit();
    std::vector<const TypeInfo*> defaults = DefaultTypes();
    CodeTable& table = Table();
    std::unique_lock lock(table.mutex);
    for (const TypeInfo* type : defaults) AddLocked(table, type);
}

void NetConvertFast::AddSerializeType(const TypeInfo* type) {
    EnsureInit();
    CodeTable& table = Table();
    std::unique_lock lock(table.mutex);
    AddLocked(table, type);
}

void NetConvertFast::AddAssembly(const platform::ModuleInfo* module) {
    AddModuleTypes(module, nullptr);
}

void NetConvertFast::AddNameSpaceTypes(const platform::ModuleInfo* module, std::string_view nameSpace) {
    AddModuleTypes(module, &nameSpace);
}

// The match is on the exact type: a derived type does not find its base's code.
uint16_t NetConvertFast::GetTypeHash(const TypeInfo* type) {
    if (type == nullptr) throw platform::ArgumentNullException("type");
    EnsureInit();
    CodeTable& table = Table();
    std::shared_lock lock(table.mutex);
    auto found = table.types1.find(type);
    if (found == table.types1.end()) {
        throw platform::IOException(
            fmt::format("参数类型:[{0}]没有被注册! "
                        "请使用NetConvertFast.AddSerializeType<{1}>()添加序列化类型! 双端都要添加",
                        type->FullName(), type->FullName()));
    }
    return found->second;
}

const TypeInfo* NetConvertFast::GetTypeHash(uint16_t hashCode) {
    EnsureInit();
    {
        // The lock lives only in this inner block, so it is already released when the miss below
        // is logged.
        CodeTable& table = Table();
        std::shared_lock lock(table.mutex);
        auto found = table.types.find(hashCode);
        if (found != table.types.end()) return found->second;
    }
    Event::NDebug::LogError(
        fmt::format("找不到哈希代码类型:{0}, 类型太复杂时需要使用 NetConvertOld.AddSerializeType(type) "
                    "添加类型后再进行系列化!",
                    hashCode));
    return nullptr;
}

// A copy made under the shared lock, so later registrations do not show in it; the ordered map
// lists the types by ascending code.
std::map<uint16_t, const TypeInfo*> NetConvertFast::Types() {
    EnsureInit();
    CodeTable& table = Table();
    std::shared_lock lock(table.mutex);
    return {table.types.begin(), table.types.end()};
}

std::unordered_map<const TypeInfo*, uint16_t> NetConvertFast::Types1() {
    EnsureInit();
    CodeTable& table = Table();
    std::shared_lock lock(table.mutex);
    return table.types1;
}

size_t NetConvertFast::TypeCount() {
    EnsureInit();
    CodeTable& table = Table();
    std::shared_lock lock(table.mutex);
    return table.types.size();
}

System::ByteArray NetConvertFast::Serialize(const Share::RPCModel& model, bool recordType) {
    RpcFrame::Loan loan;
    System::Segment& segment = *loan;
    RpcFrame::WriteHead(segment, model.func, model.methodHash);
    for (const Boxed& par : model.pars) {
        // Handled before par.Type() is needed. Only a code is written, with no value bytes after
        // it.
        if (NetConvert::IsNullParameter(par)) {
            segment.Write(GetTypeHash(platform::RequireTypeOf<platform::DBNull>()));
            continue;
        }
        // Kept outside the try, so a missing registration reaches the caller while an encoding
        // failure ends in the log.
        segment.Write(GetTypeHash(par.Type()));
        try {
            NetConvertBinary::WriteObject(segment, par.Type(), par, recordType, true);
        } catch (const std::exception& error) {
            Event::NDebug::LogError("序列化:" + par.ToString() +
                                    "出错 详细信息:" + platform::FullTextOf(error));
            // Gives up the head and the parameters already written to the segment, not just the
            // one that failed.
            return System::NewByteArray(0);
        }
    }
    return RpcFrame::Written(segment);
}

Share::FuncData NetConvertFast::Deserialize(const System::ByteArray& buffer, int32_t index, int32_t count,
                                            bool recordType) {
    return RpcFrame::ReadFrame(
        buffer, index, count, [](System::Segment& s) { return s.ReadUInt16(); },
        [](uint16_t code) { return GetTypeHash(code); },
        [recordType](System::Segment& s, const TypeInfo* type) {
            // The recordType passed here is the caller's; Serialize hands its own to WriteObject
            // and does not pass it to the frame head.
            return NetConvertBinary::DeserializeObject(s, type, false, recordType, true);
        });
}

}  // namespace Net::Serialize
