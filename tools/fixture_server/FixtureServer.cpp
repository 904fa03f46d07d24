/*
 * Answers a client's requests on top of the framework's TCP server, with answers that tests can
 * script. CommandHandle takes column changes and scene messages to OnColumnChange and OnChat and
 * leaves the rest to the framework, whose calls arrive through OnRpcExecute in Dispatch. Dispatch
 * builds an answer from the script or a handler and gives it to Deliver at once, or to Enqueue for
 * Pump to send when it is due. The script, the pending queue and the pumping have a mutex each,
 * and the journal records the traffic along the way.
 */
#include "tools/fixture_server/FixtureServer.h"

#include <pthread.h>
#include <sys/socket.h>

#include <chrono>

#include <algorithm>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/serialization/share/NetCmd.h"
#include "game/data/records/DisplayRecords.h"
#include "game/data/records/RecordTypes.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "tools/fixture_server/ColumnRules.h"
#include "tools/fixture_server/RequestNumbers.h"

namespace fixture {

using Net::Event::NDebug;
using Net::Share::NetCmd;
using Net::Share::RPCModel;
using platform::Boxed;
using Kind = FixtureJournal::Kind;

namespace {

std::string Who(const FixturePlayer& player) {
    const std::string account = player.Account();
    return account.empty() ? fmt::format("user {}", player.UserID.load()) : "account " + account;
}

// The member `name` of a decoded object, when it has one.
const platform::MemberInfo* MemberNamed(const Boxed& object, const std::string& name) {
    if (object.IsNull() || object.Type() == nullptr) return nullptr;
    for (const platform::MemberInfo* member : object.Type()->Members())
        if (member->Name() == name) return member;
    return nullptr;
}

}  // namespace

FixtureServer::FixtureServer(SeededAccounts accounts) : world_(std::move(accounts)) {
    // The call codecs resolve the records and the shared model by name.
    Net::Share::RegisterShareTypes();
    Ashgrove::RegisterRecordTypes();
    game::RegisterDisplayRecordTypes();
    RegisterReplyTypes();
    Name = "Fixture";
}

// The pump thread uses this object's members, so it has to be stopped before they are destroyed,
// even if nobody called Close.
FixtureServer::~FixtureServer() {
    Close();
}

// ---- script ----

void FixtureServer::ScriptReply(uint16_t number, std::vector<Boxed> values) {
    std::lock_guard lock(scriptMutex_);
    // The subscript creates the number's entry if there is none, so reply, handler, delay and
    // drops are set separately and combine. When both a reply and a handler are set, Dispatch uses
    // the reply.
    script_[number].values = std::move(values);
}

void FixtureServer::ScriptHandler(uint16_t number, Handler handler) {
    std::lock_guard lock(scriptMutex_);
    script_[number].handler = std::move(handler);
}

void FixtureServer::ScriptDelay(uint16_t number, uint32_t milliseconds) {
    std::lock_guard lock(scriptMutex_);
    script_[number].delay = milliseconds;
}

// A count of 2 drops the next two requests of the number and lets the third through. A negative
// count never runs down and drops until it is set anew or cleared.
void FixtureServer::ScriptDrop(uint16_t number, int32_t count) {
    std::lock_guard lock(scriptMutex_);
    script_[number].drops = count;
}

void FixtureServer::ClearScript(uint16_t number) {
    std::lock_guard lock(scriptMutex_);
    script_.erase(number);
}

// ---- connections ----

FixtureServer::TypedPlayer FixtureServer::ConnectionOf(const std::string& account) const {
    if (account.empty()) return nullptr;
    TypedPlayer found;
    // No early exit: when several live connections carry the account, the last in the client list
    // is returned.
    for (const PlayerPtr& client : Clients()) {
        auto player = std::dynamic_pointer_cast<FixturePlayer>(client);
        if (player && player->Login.load() && !player->isDispose.load() && !player->lost.load() &&
            player->Account() == account)
            found = player;
    }
    return found;
}

bool FixtureServer::PushNow(const std::string& account, Push push) {
    const TypedPlayer player = ConnectionOf(account);
    if (!player) return false;
    SendPush(player, push);
    return true;
}

// The connection is looked up only when the push is due, so the account may sign in or reconnect
// in the meantime; if it is not there by then, Pump journals the push as dropped.
void FixtureServer::PushAfter(const std::string& account, uint32_t milliseconds, Push push) {
    Pending pending;
    pending.due = platform::Clock::Milliseconds() + milliseconds;
    pending.account = account;
    pending.isPush = true;
    pending.push = std::move(push);
    Enqueue(std::move(pending));
}

bool FixtureServer::SignOutAccount(const std::string& account, bool byNumber) {
    Push push;
    if (byNumber)
        push.number = kSignOut;
    else
        push.name = "SignOut";
    return PushNow(account, std::move(push));
}

bool FixtureServer::CloseSocket(const std::string& account) {
    const TypedPlayer player = ConnectionOf(account);
    if (!player || !player->Client) return false;
    // Shutting the descriptor down (not closing it) is safe beside the receive thread's read: the read
    // ends with no bytes, and the server removes the client as for any lost connection.
    ::shutdown(player->Client->native_handle(), SHUT_RDWR);
    NDebug::Log(fmt::format("[fixture] {}: socket shut by the script", Who(*player)));
    return true;
}

// ---- receive ----

void FixtureServer::OnRpcExecute(const PlayerPtr& client, const RPCModel& model) {
    if (auto player = std::dynamic_pointer_cast<FixturePlayer>(client)) Dispatch(player, model);
}

// Commands handled here do not reach the framework's handler; a client that is not a FixturePlayer
// goes to it with every command.
void FixtureServer::CommandHandle(const PlayerPtr& client, RPCModel& model, Net::System::Segment& segment) {
    auto player = std::dynamic_pointer_cast<FixturePlayer>(client);
    if (player && model.cmd == NetCmd::SyncPropertyData) {
        OnColumnChange(player, model);
        return;
    }
    if (player && (model.cmd == NetCmd::SceneRT || model.cmd == NetCmd::Scene)) {
        OnChat(player, model);
        return;
    }
    TcpServer::CommandHandle(client, model, segment);
}

void FixtureServer::Start(uint16_t port) {
    TcpServer::Start(port);
    pumpThread_ = std::jthread([this](std::stop_token stop) {
        pthread_setname_np(pthread_self(), "FixturePump");
        // The thread's own pacing in real time; what falls due is decided by platform::Clock.
        while (!stop.stop_requested()) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

void FixtureServer::Close() {
    // The pump stops first, so that it is not still sending while the server below closes. The
    // joinable test skips this step before Start and on a second Close, such as the destructor's.
    if (pumpThread_.joinable()) {
        pumpThread_.request_stop();
        pumpThread_.join();
    }
    TcpServer::Close();
}

void FixtureServer::OnConnectLost(const PlayerPtr& client) {
    // Set before the framework's handling, so ConnectionOf stops returning this player from here
    // on.
    if (auto player = std::dynamic_pointer_cast<FixturePlayer>(client)) player->lost.store(true);
    TcpServer::OnConnectLost(client);
}

void FixtureServer::OnReconnecting(const PlayerPtr& client) {
    if (auto player = std::dynamic_pointer_cast<FixturePlayer>(client)) player->lost.store(false);
    TcpServer::OnReconnecting(client);
}

void FixtureServer::Dispatch(const TypedPlayer& player, const RPCModel& model) {
    // A delay counts from the arrival, which the journal entry below marks for the tests.
    const uint64_t arrived = platform::Clock::Milliseconds();
    const std::string account = player->Account();
    const uint16_t number = model.methodHash;
    if (number == 0) {
        NDebug::LogWarning(fmt::format("[fixture] {}: call \"{}\" by name is not served; dropped",
                                       Who(*player), model.func));
        journal_.Add({Kind::Dropped, account, 0, model.func, model.pars, "call by name"});
        return;
    }
    // Journaled before the script and sign-in checks, so a dropped request leaves two entries:
    // this one and a Dropped one.
    journal_.Add({IsOneWay(number) ? Kind::OneWay : Kind::Call, account, number, {}, model.pars, {}});

    Scripted script;
    bool drop = false;
    {
        std::lock_guard lock(scriptMutex_);
        if (const auto found = script_.find(number); found != script_.end()) {
            if (found->second.drops != 0) {
                drop = true;
                if (found->second.drops > 0) --found->second.drops;
            }
            // A copy, so the handler runs without scriptMutex_ and may itself change the script;
            // the handler pointer below can point into this copy.
            script = found->second;
        }
    }
    const auto dropped = [&](const std::string& why) {
        NDebug::LogWarning(fmt::format("[fixture] {}: request {} dropped: {}", Who(*player), number, why));
        journal_.Add({Kind::Dropped, account, number, {}, model.pars, why});
    };
    if (drop) return dropped("dropped by the script");
    if (account.empty() && number != kLogin) return dropped("not signed in");

    Answer answer;
    if (script.values) {
        // A scripted reply runs no handler, so it leaves the world unchanged and carries no
        // pushes.
        answer.values = *script.values;
    } else {
        const Handler* handler = script.handler ? &script.handler : DefaultHandler(number);
        if (handler == nullptr) return dropped("no handler of this number");
        try {
            Request request{*this, player, account, number, model};
            request.call.parsIndex = 0;
            answer = (*handler)(request);
        } catch (const std::exception& error) {
            // An exception from the handler ends here as a dropped request, and the client gets no
            // reply.
            return dropped("bad arguments: " + platform::FullTextOf(error));
        }
    }
    if (script.delay > 0) {
        Pending pending;
        // The handler has already run, so the delay holds back the sending, not the changes. A
        // request that arrived at 1000 with a delay of 200 is due at 1200, however long its
        // handler took.
        pending.due = arrived + script.delay;
        // Read again, because the local account was taken before the handler ran and is empty for
        // a first login; Pump finds the connection by this name.
        pending.account = player->Account();
        pending.number = number;
        pending.answer = std::move(answer);
        Enqueue(std::move(pending));
        return;
    }
    Deliver(player, number, answer);
}

// ---- send ----

void FixtureServer::Deliver(const TypedPlayer& player, uint16_t number, const Answer& answer) {
    // The reply goes out before the pushes that belong to it; with reply false only the pushes are
    // sent.
    if (answer.reply) {
        SendRT(player, number, answer.values);
        journal_.Add({Kind::Reply, player->Account(), number, {}, answer.values, {}});
    }
    for (const Push& push : answer.pushes) SendPush(player, push);
}

void FixtureServer::SendPush(const TypedPlayer& player, const Push& push) {
    if (push.number != 0)
        SendRT(player, push.number, push.values);
    else
        SendRT(player, push.name, push.values);
    journal_.Add({Kind::Push, player->Account(), push.number, push.name, push.values, {}});
}

void FixtureServer::Enqueue(Pending pending) {
    std::lock_guard lock(pendingMutex_);
    // Numbered under the lock, so the order follows the queue and can break ties between equal due
    // times in Pump.
    pending.order = pendingOrder_++;
    pending_.push_back(std::move(pending));
    hasPending_.store(true);
}

void FixtureServer::Pump() {
    // A cheap test without a lock, as the pump thread comes here about every millisecond.
    if (!hasPending_.load()) return;
    // One pump at a time, so that what falls due goes out in its order.
    std::unique_lock pumping(pumpMutex_, std::try_to_lock);
    // Another thread is pumping; this one returns without waiting, so a return does not mean that
    // all due items are sent.
    if (!pumping.owns_lock()) return;
    std::vector<Pending> due;
    {
        std::lock_guard lock(pendingMutex_);
        const uint64_t now = platform::Clock::Milliseconds();
        // Moves what must still wait to the front and what is due behind split. With now at 100,
        // due times 150, 90, 100 split into 150 and then 90, 100: an item due exactly now is sent.
        const auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                                 [now](const Pending& p) { return p.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        pending_.erase(split, pending_.end());
        // Updated under the lock that Enqueue also holds; otherwise an item added in between could
        // have its flag cleared and stay unsent.
        hasPending_.store(!pending_.empty());
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Pending& pending : due) {
        // pendingMutex_ is free again here, so sending does not block Enqueue. The account may by
        // now be on another connection than the one that asked; the answer goes to the current
        // one.
        const TypedPlayer player = ConnectionOf(pending.account);
        if (!player) {
            NDebug::LogWarning(fmt::format("[fixture] account {}: gone before its {} was due; dropped",
                                           pending.account, pending.isPush ? "push" : "answer"));
            journal_.Add({Kind::Dropped,
                          pending.account,
                          pending.isPush ? pending.push.number : pending.number,
                          pending.push.name,
                          {},
                          "connection gone"});
            continue;
        }
        if (pending.isPush)
            SendPush(player, pending.push);
        else
            Deliver(player, pending.number, pending.answer);
    }
}

// ---- column changes and chat ----

void FixtureServer::OnColumnChange(const TypedPlayer& player, const RPCModel& model) {
    const std::string account = player->Account();
    const std::string refusal = account.empty()
                                    ? std::string("not signed in")
                                    : ApplyColumnChange(world_, account, model.methodHash, model.pars);
    // The change with its verdict (the refusal, empty when applied), then the refusal itself.
    journal_.Add({Kind::Column, account, model.methodHash, {}, model.pars, refusal});
    // Nothing is sent to the client about a refusal; it shows only in the log and the journal.
    if (refusal.empty()) return;
    NDebug::LogWarning(
        fmt::format("[fixture] {}: column change {} refused: {}", Who(*player), model.methodHash, refusal));
    journal_.Add({Kind::Refused, account, model.methodHash, {}, model.pars, refusal});
}

void FixtureServer::OnChat(const TypedPlayer& player, const RPCModel& model) {
    const std::string account = player->Account();
    Net::Share::FuncData call = OnDeserializeRpc(model.buffer, model.index, model.count);
    const auto refuse = [&](const std::string& why) {
        NDebug::LogWarning(fmt::format("[fixture] {}: scene message refused: {}", Who(*player), why));
        journal_.Add({Kind::Refused, account, call.hash, call.name, call.pars, why});
    };
    if (call.error) return refuse("undecodable");
    journal_.Add({Kind::OneWay, account, call.hash, call.name, call.pars, {}});
    // The checks from here on follow the OneWay entry, so a message they refuse has two entries,
    // an undecodable one just the Refused.
    if (call.hash != kChat) return refuse("only chat (287) is relayed");
    if (account.empty()) return refuse("not signed in");
    if (call.pars.size() != 1) return refuse("a chat message carries one record");
    const Boxed& message = call.pars[0];
    const platform::MemberInfo* uid = MemberNamed(message, "uid");
    const platform::MemberInfo* nick = MemberNamed(message, "nick");
    if (uid == nullptr || nick == nullptr) return refuse("not a chat record");
    const auto snapshot = world_.Snapshot(account);
    const int32_t realUid = snapshot->Uid();
    const std::string realNick = snapshot->Nick().value_or(std::string());
    try {
        const Boxed sentUid = uid->GetValue(message);
        const Boxed sentNick = nick->GetValue(message);
        // The type is tested before the value is read, so a member of another type counts as
        // forged instead of being read as the wrong one.
        const bool forged = !sentUid.Is<int32_t>() || sentUid.Get<int32_t>() != realUid ||
                            !sentNick.Is<std::string>() || sentNick.Get<std::string>() != realNick;
        // A false sender does not stop the message: it is noted, then relayed with the account's
        // real uid and nick.
        if (forged) {
            NDebug::LogWarning(fmt::format("[fixture] {}: chat sender rewritten to uid {} \"{}\"",
                                           Who(*player), realUid, realNick));
            journal_.Add({Kind::Refused, account, kChat, {}, call.pars, "forged sender rewritten"});
        }
        uid->SetValue(message, Boxed::From(realUid));
        nick->SetValue(message, Boxed::From(realNick));
    } catch (const std::exception& error) {
        return refuse("not a chat record: " + platform::FullTextOf(error));
    }
    // Built after the rewrite, so the receivers get the real sender.
    const std::vector<Boxed> relay{message};
    std::vector<PlayerPtr> players;
    // Without a scene the message goes back to its sender alone.
    if (const ScenePtr scene = CurrentScene(player))
        players = scene->PlayerList();
    else
        players.push_back(player);
    for (const PlayerPtr& to : players) {
        auto typed = std::dynamic_pointer_cast<FixturePlayer>(to);
        if (!typed) continue;
        ServerCore::SendRT(to, NetCmd::SceneRT, kChat, relay);
        // One entry for each receiver, under the receiver's account and not the sender's.
        journal_.Add({Kind::Push, typed->Account(), kChat, {}, relay, {}});
    }
}

}  // namespace fixture
