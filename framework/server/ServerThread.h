#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace Net::Server {

// One named thread of the server (the sender, the scene tick, a receive group). The body runs with a
// stop token; Interrupt raises it and wakes the thread from IdleWait, and the destructor (or Join) waits
// for the body to end. The system name is cut to the platform's 15 characters; Name keeps the whole.
// Start, Interrupt and Join from any thread but the server thread itself (Join from itself detaches).
class ServerThread {
public:
    using Body = std::function<void(std::stop_token)>;

    ServerThread(std::string name, Body body);
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    const std::string& Name() const { return name_; }
    // The framework's managed id of the thread ("线程ID"); known once the thread runs (Start waits).
    int32_t ManagedThreadId() const { return managedId_.load(); }
    // The name the platform shows for the thread (at most 15 characters).
    std::string SystemName();
    bool IsCurrentThread() const { return std::this_thread::get_id() == thread_.get_id(); }

    void Interrupt();
    void Join();

    // Waits up to `milliseconds` of real time or until the current server thread is interrupted; the
    // loops' pacing pause (the injectable clock decides time-outs and periods, not this pause).
    static void IdleWait(std::stop_token token, uint32_t milliseconds);

private:
    std::string name_;
    std::atomic<int32_t> managedId_{0};
    std::jthread thread_;
};

}  // namespace Net::Server
