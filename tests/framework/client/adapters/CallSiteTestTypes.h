/*
 * Supplies the handler classes that the call-site adapter tests register and call, and enters them
 * in the type registry under fixed call numbers. Handlers append a short text of their arguments
 * to a list, and the tests compare that list to see which handler ran, in what order and with
 * which values. `RegisterCallSiteTestTypes` has to run before a target of these classes is added.
 * The numbers and call modes it assigns are what the tests send, so changing one here means
 * changing the tests too.
 */
#pragma once

// Test support: handler classes of the call-site adapter, declared through RpcCallSites, and a
// stand-in for the server's connection class.

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/client/adapters/RpcCallSites.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/client/rpc/RPCFun.h"
#include "framework/serialization/share/NetCmd.h"
#include "platform/runtime/TypeBuilder.h"

namespace Net::Adapter::Testing {

struct Item {
    int32_t id = 0;
};

// The server's connection, as the server form sees it: a registered class.
struct StandInPlayer {
    int32_t uid = 0;
};

// Covers the signatures the adapter has to tell apart: no parameters, plain values, a result, a
// class parameter, the full eleven parameters and a leading connection.
struct Hero {
    std::vector<std::string> calls;
    // Starts out non-null so that a null passed to `OnItem` shows as a change.
    std::shared_ptr<Item> lastItem = std::make_shared<Item>();
    bool failSafe = false;

    void OnNone() { calls.push_back("none"); }
    void OnHit(int32_t damage, const std::string& from) {
        calls.push_back(from + ":" + std::to_string(damage));
    }
    int32_t OnScore(int32_t value) {
        calls.push_back("score:" + std::to_string(value));
        // The tests look at the recorded line, not at this result. The return type matters because
        // it makes the adapter call the method by reflection.
        return value * 2;
    }
    void OnItem(std::shared_ptr<Item> item) {
        lastItem = std::move(item);
        calls.push_back("item");
    }
    void OnThread(int32_t value) {
        // Throws before recording, so a failed call leaves `calls` as it was.
        if (value < 0) throw std::runtime_error("negative");
        calls.push_back("thread:" + std::to_string(value));
    }
    void OnEleven(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                  int32_t i, int32_t j, int32_t k) {
        calls.push_back("sum:" + std::to_string(a + b + c + d + e + f + g + h + i + j + k));
    }
    // Server forms: the connection first.
    void OnSafe(std::shared_ptr<StandInPlayer> player, int32_t value) {
        if (failSafe) throw std::runtime_error("safe failed");
        // A missing connection is written as uid -1 and does not crash the handler, so a test
        // would show it as a wrong text.
        calls.push_back("safe:" + std::to_string(player ? player->uid : -1) + ":" + std::to_string(value));
    }
};

// Declared with TypeBuilder's own Method: no filed site, so it is called by reflection.
struct Plain {
    std::vector<int32_t> values;
    void OnValue(int32_t value) { values.push_back(value); }
};

// A void handler with twelve parameters: more than a typed invoker takes.
struct Twelve {
    void OnTwelve(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                  int32_t, int32_t) {}
};

// A handler that runs asynchronously on the server (guarded by a lock: worker threads).
struct AsyncHero {
    std::mutex mutex;
    std::vector<std::string> calls;
    void OnAsync(std::shared_ptr<StandInPlayer> player, int32_t value) {
        std::lock_guard lock(mutex);
        calls.push_back("async:" + std::to_string(player->uid) + ":" + std::to_string(value));
    }
    void OnSingle(std::shared_ptr<StandInPlayer> player, int32_t value) {
        std::lock_guard lock(mutex);
        calls.push_back("single:" + std::to_string(player->uid) + ":" + std::to_string(value));
    }
};

// Builds the attribute that makes a method callable by number. `cmd` chooses how it is run; the
// default 0 leaves it a plain call.
inline Share::Rpc Mark(uint16_t hash, uint8_t cmd = 0) {
    Share::Rpc mark(cmd);
    mark.hash = hash;
    return mark;
}

inline void RegisterCallSiteTestTypes() {
    static std::once_flag once;
    // Several test suites call this function, but the types may be entered in the registry once
    // per process.
    std::call_once(once, [] {
        Share::RegisterShareTypes();
        auto& module = platform::TypeRegistry::Instance().GetOrAddModule("CallSiteTests");
        platform::TypeBuilder<Item>::Class(module, "CallSiteTests.Item").Done();
        platform::TypeBuilder<StandInPlayer>::Class(module, "CallSiteTests.StandInPlayer").Done();

        // The builder is kept in a variable because `RpcCallSites::Method` takes it as an
        // argument. That call also files the typed call site, which the builder's own `Method`
        // does not do; `Done` follows after the last method.
        auto hero = platform::TypeBuilder<Hero>::Class(module, "CallSiteTests.Hero");
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnNone)).Attribute(Mark(501));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnHit)).Attribute(Mark(502));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnScore)).Attribute(Mark(503));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnItem)).Attribute(Mark(504));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnThread))
            .Attribute(Mark(505, Share::NetCmd::ThreadRpc));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnEleven)).Attribute(Mark(506));
        RpcCallSites::Method(hero, PLATFORM_MEMBER(Hero, OnSafe))
            .Attribute(Mark(507, Share::NetCmd::SafeCall));
        hero.Done();

        platform::TypeBuilder<Plain>::Class(module, "CallSiteTests.Plain")
            .Method(PLATFORM_MEMBER(Plain, OnValue))
            .Attribute(Mark(510))
            .Done();
        platform::TypeBuilder<Twelve>::Class(module, "CallSiteTests.Twelve")
            .Method(PLATFORM_MEMBER(Twelve, OnTwelve))
            .Attribute(Mark(520))
            .Done();

        auto async = platform::TypeBuilder<AsyncHero>::Class(module, "CallSiteTests.AsyncHero");
        RpcCallSites::Method(async, PLATFORM_MEMBER(AsyncHero, OnAsync))
            .Attribute(Mark(530, Share::NetCmd::SafeCallAsync));
        RpcCallSites::Method(async, PLATFORM_MEMBER(AsyncHero, OnSingle))
            .Attribute(Mark(531, Share::NetCmd::SingleCall));
        async.Done();
    });
}

}  // namespace Net::Adapter::Testing
