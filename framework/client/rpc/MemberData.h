#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/client/rpc/RPCFun.h"
#include "platform/runtime/TypeInfo.h"

namespace Net::Adapter {
template <class... T>
class RPCPTR;
}

namespace Net::Share {

class SyncVarInfo;

// One member of the RPC registry's per-type table: the reflected field, property or method, its RPC
// attribute, its synchronised-variable template and its typed invoker (each may be null). Built at
// registration; read-only afterwards.
class MemberData {
public:
    using Reflected = std::variant<std::monostate, const platform::MemberInfo*, const platform::MethodInfo*>;

    Reflected member;
    std::shared_ptr<const RPCFun> rpc;
    std::shared_ptr<SyncVarInfo> syncVar;
    std::shared_ptr<Adapter::RPCPTR<>> ptr;

    // The member's name.
    std::string ToString() const {
        if (auto field = std::get_if<const platform::MemberInfo*>(&member))
            return *field ? (*field)->Name() : "";
        if (auto method = std::get_if<const platform::MethodInfo*>(&member))
            return *method ? (*method)->Name() : "";
        return {};
    }
};

class MemberDataList {
public:
    std::vector<std::shared_ptr<MemberData>> members;
};

}  // namespace Net::Share
