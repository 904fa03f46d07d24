/*
 * Collects what happens during a test as plain strings that can be compared afterwards. The log
 * capture receives lines through a handler bound for its own lifetime and guards them with a
 * mutex, while players and scenes append to a shared list without a lock, so their hooks must not
 * run at the same time on different threads.
 */
#pragma once

// Test support: a log capture over the three levels of NDebug, and players and scenes that record the
// order of their hooks.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/logging/NDebug.h"
#include "framework/server/NetPlayer.h"
#include "framework/server/NetScene.h"

namespace Net::Server::Testing {

// Every line logged while it lives (all three levels).
class LogCapture {
public:
    LogCapture() { Event::NDebug::BindLogAll(handler_); }
    ~LogCapture() { Event::NDebug::RemoveLogAll(handler_); }
    // The handler captures this, so a copy would carry a callback into the object it was copied
    // from.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        // A line counts once however often it holds the fragment.
        for (const auto& line : lines_) n += line.find(fragment) != std::string::npos;
        return n;
    }
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    // Declared last, so the mutex and the lines it uses exist before it and outlive it.
    Event::LogHandler handler_{this, [this](const std::string& line) {
                                   std::lock_guard lock(mutex_);
                                   lines_.push_back(line);
                               }};
};

// The hooks of players and scenes in the order they ran.
struct HookLog {
    std::vector<std::string> events;
};

struct RecordingPlayer : NetPlayer {
    RecordingPlayer() = default;
    RecordingPlayer(std::shared_ptr<HookLog> log, std::string tag)
        : log(std::move(log)), tag(std::move(tag)) {}
    void OnEnter() override { Note("enter"); }
    void OnExit() override { Note("exit"); }
    void OnUpdate() override { Note("update"); }
    void Note(const std::string& what) {
        // Without a log the hooks do nothing. With the tag "a", entering is noted as "a.enter".
        if (log) log->events.push_back(tag + "." + what);
    }
    std::shared_ptr<HookLog> log;
    std::string tag;
};

struct RecordingScene : NetScene<RecordingPlayer> {
    RecordingScene() = default;
    explicit RecordingScene(int32_t number) : NetScene<RecordingPlayer>(number) {}
    RecordingScene(std::shared_ptr<HookLog> log, std::string name) : log(std::move(log)) {
        Name = std::move(name);
    }
    void OnEnter(const PlayerPtr& client) override { Note("OnEnter", client); }
    void OnBeginExit(const PlayerPtr& client) override { Note("OnBeginExit", client); }
    void OnExit(const PlayerPtr& client) override { Note("OnExit", client); }
    void Note(const std::string& what, const PlayerPtr& client) {
        // The client is dereferenced only when a log is set; a typical entry reads
        // "Hall.OnEnter(a)".
        if (log) log->events.push_back(Name + "." + what + "(" + client->tag + ")");
    }
    std::shared_ptr<HookLog> log;
};

}  // namespace Net::Server::Testing
