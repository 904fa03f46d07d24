/*
 * Describes the shared message structs and the RPC attribute classes to the runtime's type
 * registry, all in the framework's module. The framework's own types go in first, then each type
 * ahead of those built on it: Operation before its array, RPCFun before Rpc, Rpc before rpc.
 */
#include "framework/client/core/ShareTypes.h"

#include <mutex>

#include "framework/client/rpc/RPCFun.h"
#include "framework/serialization/FrameworkTypes.h"
#include "framework/serialization/share/Operation.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Share {

void RegisterShareTypes() {
    static std::once_flag once;
    // Threads that arrive during the first run wait here until it ends, so on return the types are
    // registered whichever thread did the work. If a registration throws, the exception reaches
    // the caller and the flag stays open, so the next call starts again from the first step.
    std::call_once(once, [] {
        Serialize::RegisterFrameworkTypes();
        platform::ModuleInfo& module =
            platform::TypeRegistry::Instance().GetOrAddModule(Serialize::kFrameworkModule);
        platform::TypeBuilder<Operation>::Struct(module, "Net.Share.Operation")
            .TextForm([](const Operation& op) { return op.ToString(); })
            .Field(PLATFORM_MEMBER(Operation, cmd))
            .Field(PLATFORM_MEMBER(Operation, cmd1))
            .Field(PLATFORM_MEMBER(Operation, cmd2))
            .Field(PLATFORM_MEMBER(Operation, name))
            .Field(PLATFORM_MEMBER(Operation, position))
            .Field(PLATFORM_MEMBER(Operation, rotation))
            .Field(PLATFORM_MEMBER(Operation, direction))
            .Field(PLATFORM_MEMBER(Operation, identity))
            .Field(PLATFORM_MEMBER(Operation, uid))
            .Field(PLATFORM_MEMBER(Operation, index))
            .Field(PLATFORM_MEMBER(Operation, index1))
            .Field(PLATFORM_MEMBER(Operation, index2))
            .Field(PLATFORM_MEMBER(Operation, index3))
            .Field(PLATFORM_MEMBER(Operation, buffer))
            .Field(PLATFORM_MEMBER(Operation, name1))
            .Field(PLATFORM_MEMBER(Operation, name2))
            .Done();
        // The array is a type of its own beside its element and needs its own entry.
        platform::RegisterArray<std::vector<Operation>>(&module);
        platform::TypeBuilder<OperationList>::Struct(module, "Net.Share.OperationList")
            .TextForm([](const OperationList& list) { return list.ToString(); })
            .Field(PLATFORM_MEMBER(OperationList, frame))
            .Field(PLATFORM_MEMBER(OperationList, operations))
            .Done();
        platform::TypeBuilder<RPCFun>::Class(module, "Net.Share.RPCFun")
            .Field(PLATFORM_MEMBER(RPCFun, cmd))
            .Field(PLATFORM_MEMBER(RPCFun, hash))
            .Done();
        // Adds no fields of its own: cmd and hash are described once, on RPCFun, and reached
        // through the base link. The next type differs from this one only in the case of its name.
        platform::TypeBuilder<Rpc>::Class(module, "Net.Share.Rpc").Base<RPCFun>().Done();
        platform::TypeBuilder<rpc>::Class(module, "Net.Share.rpc").Base<Rpc>().Done();
    });
}

}  // namespace Net::Share
