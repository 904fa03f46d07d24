#pragma once

#include <cstdint>

namespace Net::Share {

// Marks a registered method as a remote-call handler (attach with TypeBuilder's Attribute): `cmd` is
// the NetCmd value that chooses how the handler runs, `hash` its call number (0: by name only).
struct RPCFun {
    uint8_t cmd = 0;
    uint16_t hash = 0;

    RPCFun() = default;
    explicit RPCFun(uint8_t cmd) : cmd(cmd) {}
    virtual ~RPCFun() = default;
};

// The same marker under its short names.
struct Rpc : RPCFun {
    using RPCFun::RPCFun;
};

struct rpc : Rpc {  // NOLINT(readability-identifier-naming): the framework's own spelling
    using Rpc::Rpc;
};

}  // namespace Net::Share
