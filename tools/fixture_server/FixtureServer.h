#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/server/transports/TcpServer.h"
#include "tools/fixture_server/FixtureJournal.h"
#include "tools/fixture_server/FixturePlayer.h"
#include "tools/fixture_server/FixtureWorld.h"

namespace fixture {

class FixtureServer;

// A call the server makes on its own: by method name (the game state's handlers) or by number.
struct Push {
    std::string name;
    uint16_t number = 0;
    std::vector<platform::Boxed> values;
};

// One received request as its handler sees it.
struct Request {
    FixtureServer& server;
    std::shared_ptr<FixturePlayer> player;
    // The player's open id; empty before its login request.
    std::string account;
    uint16_t number = 0;
    // The call's values; read them with the model's readers (To<T> raises on another kind).
    Net::Share::RPCModel call;
};

// A handler's answer: the reply values (result code first) and the pushes that follow it. A one-way
// message answers with `reply` false.
struct Answer {
    bool reply = true;
    std::vector<platform::Boxed> values;
    std::vector<Push> pushes;
};

using Handler = std::function<Answer(Request&)>;

// The fixture game server: the framework's TCP server with a small world (accounts and their record
// graphs from a seed file), a handler for every request number the game sends (DefaultHandlers.cpp),
// the server's checks of column changes (ColumnRules.cpp) and of chat senders, a script that tests use
// to bend its answers, and a journal of everything it saw and did.
//
// The first request of a connection logs it in to the framework (the OtherCmd byte the client sends
// after connecting); the login request 286 then names the account. Requests are handled on the
// receive threads; scripted delays and timed pushes are sent by Pump against platform::Clock (tests move
// a manual clock), which the fixture's thread "FixturePump" runs every millisecond while it serves.
class FixtureServer : public Net::Server::TcpServer<FixturePlayer, FixtureScene> {
public:
    using TypedPlayer = std::shared_ptr<FixturePlayer>;

    explicit FixtureServer(SeededAccounts accounts = {});
    ~FixtureServer() override;

    FixtureWorld& World() { return world_; }
    FixtureJournal& Journal() { return journal_; }

    // ---- the script (any thread, before or while serving) ----
    // Answer `number` with these values instead of the default (the world is not changed).
    void ScriptReply(uint16_t number, std::vector<platform::Boxed> values);
    // Answer `number` with this handler instead of the default.
    void ScriptHandler(uint16_t number, Handler handler);
    // Hold the answers of `number` for `milliseconds` of the clock.
    void ScriptDelay(uint16_t number, uint32_t milliseconds);
    // Drop the next `count` requests of `number` unanswered (-1: all of them).
    void ScriptDrop(uint16_t number, int32_t count = -1);
    // Back to the default answer of `number`, without delay or drop.
    void ClearScript(uint16_t number);

    // ---- calls of the server's own (any thread) ----
    // False when the account has no signed-in connection.
    bool PushNow(const std::string& account, Push push);
    // Sends the push once `milliseconds` of the clock have passed (dropped, logged, if the account is
    // gone by then).
    void PushAfter(const std::string& account, uint32_t milliseconds, Push push);
    // The forced sign-out: the call "SignOut" by name, or number 314.
    bool SignOutAccount(const std::string& account, bool byNumber);
    // Shuts the account's socket, as a server that goes away does.
    bool CloseSocket(const std::string& account);
    // The signed-in connection of an account; null when none.
    TypedPlayer ConnectionOf(const std::string& account) const;

    // Sends what is due of the delayed answers and timed pushes.
    void Pump();

    void Start(uint16_t port) override;
    void Close() override;

    // The default handler of a request number; null for a number the fixture does not know.
    static const Handler* DefaultHandler(uint16_t number);
    // Whether a number is one of the game's one-way messages (no answer is sent).
    static bool IsOneWay(uint16_t number);

protected:
    void OnRpcExecute(const PlayerPtr& client, const Net::Share::RPCModel& model) override;
    void CommandHandle(const PlayerPtr& client, Net::Share::RPCModel& model,
                       Net::System::Segment& segment) override;
    void OnConnectLost(const PlayerPtr& client) override;
    void OnReconnecting(const PlayerPtr& client) override;

private:
    struct Scripted {
        std::optional<std::vector<platform::Boxed>> values;
        Handler handler;
        uint32_t delay = 0;
        int32_t drops = 0;
    };
    struct Pending {
        uint64_t due = 0;
        uint64_t order = 0;
        std::string account;
        // An answer to this number, or a push (number 0 and the push's own fields).
        uint16_t number = 0;
        Answer answer;
        bool isPush = false;
        Push push;
    };

    void Dispatch(const TypedPlayer& player, const Net::Share::RPCModel& model);
    void Deliver(const TypedPlayer& player, uint16_t number, const Answer& answer);
    void SendPush(const TypedPlayer& player, const Push& push);
    void OnColumnChange(const TypedPlayer& player, const Net::Share::RPCModel& model);
    void OnChat(const TypedPlayer& player, const Net::Share::RPCModel& model);
    void Enqueue(Pending pending);

    FixtureWorld world_;
    FixtureJournal journal_;

    mutable std::mutex scriptMutex_;
    std::map<uint16_t, Scripted> script_;

    std::mutex pumpMutex_;
    std::mutex pendingMutex_;
    std::vector<Pending> pending_;
    std::atomic<bool> hasPending_{false};
    uint64_t pendingOrder_ = 0;
    std::jthread pumpThread_;
};

}  // namespace fixture
