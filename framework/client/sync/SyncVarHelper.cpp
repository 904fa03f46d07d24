/*
 * Picks out synchronised members, packs changed variables into one payload and applies payloads
 * that arrive. InitSyncVar hands a template to a collector; the check and apply passes then walk a
 * map of variables keyed by id. They share each variable's tick: applying a value stamps it, and
 * the check skips the variable until that moment. Both passes pin the target's lifeline around
 * CheckHandlerValue, which does the actual reading and writing.
 */
#include "framework/client/sync/SyncVarHelper.h"

#include <mutex>

#include <fmt/format.h>

#include "framework/client/sync/SyncTypes.h"
#include "framework/client/sync/SyncVarGetSetHelper.h"
#include "framework/serialization/Segment.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"

namespace Net::Helper {

namespace {

constexpr const char* kNoTemplateText =
    "请使用kiln菜单Tessera/Network/InvokeHelper工具生成字段，属性同步辅助类!";

// Whether a variable's value arrived less than the hold-off ago. The tick wraps, so the deadline is
// compared wrap-safe; once it has passed it is cleared (0: none), so that a stamp left from long ago
// never reads as a deadline ahead. Lost to a newer stamp the receive side just wrote, the clear is
// dropped.
bool HeldOff(Share::SyncVarInfo& info, uint32_t now) {
    // With a stamp taken at tick 4294967000 the deadline wraps to 204: at tick 100 the variable is
    // still held off, at 204 the stamp is cleared and the check goes ahead.
    uint32_t until = info.tick.load(std::memory_order_relaxed);
    if (until == 0) return false;
    if (!platform::TickReached(now, until)) return true;
    info.tick.compare_exchange_strong(until, 0, std::memory_order_relaxed);
    return false;
}

}  // namespace

void SyncVarHelper::InitSyncVar(const platform::MemberInfo* member, const platform::Boxed& target,
                                const Collect& onSyncVarCollect) {
    if (member == nullptr) return;
    Share::RegisterSyncTypes();
    const platform::TypeInfo* infoType = platform::RequireTypeOf<Share::SyncVarInfo>();
    // This test comes first, so a SyncVar attribute on a member of such a type is not read. The
    // new object is a template: SyncVariable's Clone needs the member info set here to fetch the
    // target's own object, and gives null without it.
    if (member->Type() != nullptr && member->Type()->IsAssignableTo(infoType)) {
        auto info = member->Type()->CreateInstance().Get<std::shared_ptr<Share::SyncVarInfo>>();
        if (!info) return;
        info->SetMemberInfo(member);
        if (onSyncVarCollect) onSyncVarCollect(info);
        return;
    }
    const platform::Boxed* attribute = member->FindAttribute(platform::RequireTypeOf<Share::SyncVar>());
    if (attribute == nullptr) return;
    auto syncVar = attribute->Get<std::shared_ptr<Share::SyncVar>>();
    const platform::TypeInfo* type = target.Type();
    if (type == nullptr || !SyncVarGetSetHelper::HasType(type)) throw platform::Exception(kNoTemplateText);
    std::shared_ptr<Share::SyncVarInfo> info = SyncVarGetSetHelper::Find(type, member->Name());
    if (!info) throw platform::Exception(kNoTemplateText);
    // The template is shared by the targets of a class, so the hook is looked up only until one is
    // stored. Clone invokes it with the old and the new value, hence the two parameters.
    if (info->onValueChanged == nullptr && !syncVar->hook.empty()) {
        // A hook name that names no method leaves the variable without a hook.
        if (const platform::MethodInfo* hook = type->FindMethod(syncVar->hook)) {
            if (hook->Parameters().size() != 2) {
                throw platform::Exception(
                    fmt::format("{0}.{1} 方法必须有两个参数, 第一个是oldValue, 第二个是newValue!",
                                type->FullName(), hook->Name()));
            }
            info->onValueChanged = hook;
        }
    }
    info->id = syncVar->id;
    info->authorize = syncVar->authorize;
    if (onSyncVarCollect) onSyncVarCollect(info);
}

System::ByteArray SyncVarHelper::CheckSyncVar(bool isLocal, SyncVarMap& syncVarInfos) {
    const uint32_t now = platform::Clock::TickCount();
    System::SegmentPtr segment;
    for (const auto& pair : syncVarInfos) {
        const std::shared_ptr<Share::SyncVarInfo>& info = pair.Value;
        if (!info || !(isLocal || info->authorize) || info->IsDispose()) continue;
        if (HeldOff(*info, now)) continue;
        // The pin keeps the target alive through CheckHandlerValue, which may work on a plain
        // pointer to it.
        std::shared_ptr<void> pin = info->lifeline.Pin();
        if (!pin) continue;
        info->CheckHandlerValue(segment, true);
    }
    // The first changed variable takes the segment from the pool, so a null one here means nothing
    // changed.
    if (!segment) return nullptr;
    return System::NewByteArray(segment->ToArray(true, false));
}

System::ByteArray SyncVarHelper::CheckSyncVar(Share::IRpcHandler& handle, bool isLocal) {
    std::lock_guard lock(handle.RpcSyncRoot());
    return CheckSyncVar(isLocal, handle.SyncVarDic());
}

void SyncVarHelper::SyncVarHandler(SyncVarMap& syncVarDic, const System::ByteArray& buffer) {
    if (!buffer) return;
    auto segment = std::make_shared<System::Segment>(buffer, false);
    const int32_t end = segment->Offset() + segment->Count();
    while (segment->Position() < end) {
        const uint16_t id = segment->ReadUInt16();
        std::shared_ptr<Share::SyncVarInfo> info;
        // Entries carry no length, so an unknown id hides where the next one starts.
        if (!syncVarDic.TryGetValue(id, info) || !info) return;
        std::shared_ptr<void> pin = info->lifeline.Pin();
        if (!pin) return;
        // From tick 4294966796 the sum wraps to exactly 0, which is stored as 1.
        const uint32_t until = platform::Clock::TickCount() + ReceiveHoldOffMs;
        info->tick.store(until != 0 ? until : 1, std::memory_order_relaxed);  // 0 means none
        info->CheckHandlerValue(segment, false);
    }
}

void SyncVarHelper::SyncVarHandler(Share::IRpcHandler& handle, const System::ByteArray& buffer) {
    std::lock_guard lock(handle.RpcSyncRoot());
    SyncVarHandler(handle.SyncVarDic(), buffer);
}

void SyncVarHelper::RemoveSyncVar(SyncVarMap& syncVarList, const platform::Boxed& target) {
    for (const auto& pair : syncVarList) {
        // The entry stays in the map, so while the target lives a late value for its id is still
        // consumed and the entries behind it are reached.
        if (pair.Value && pair.Value->EqualsTarget(target)) pair.Value->isDispose.store(true);
    }
}

void SyncVarHelper::RemoveSyncVar(Share::IRpcHandler& handle, const platform::Boxed& target) {
    std::lock_guard lock(handle.RpcSyncRoot());
    RemoveSyncVar(handle.SyncVarDic(), target);
}

}  // namespace Net::Helper
