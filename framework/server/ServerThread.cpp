/*
 * Runs one body on a std::jthread and holds the constructor back until the new thread has set its
 * system name and stored its managed id, so both can be read once construction returns. Stopping
 * is cooperative: Interrupt only raises the stop token, and a Join from another thread returns
 * when the body does.
 */
#include "framework/server/ServerThread.h"

#include <pthread.h>

#include <chrono>
#include <future>

#include "framework/base/scheduling/ManagedThreadId.h"
#include "framework/base/scheduling/ThreadStop.h"

namespace Net::Server {

ServerThread::ServerThread(std::string name, Body body) : name_(std::move(name)) {
    std::promise<void> started;
    std::future<void> running = started.get_future();
    thread_ = std::jthread(
        [this, body = std::move(body), started = std::move(started)](std::stop_token token) mutable {
            // The platform refuses longer names instead of cutting them: "ProcessReceive12" has 16
            // characters and is set as "ProcessReceive1".
            pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
            managedId_.store(CurrentManagedThreadId());
            started.set_value();
            ScopedThreadStopToken scope(token);
            body(token);
        });
    running.wait();
}

ServerThread::~ServerThread() {
    Interrupt();
    Join();
}

std::string ServerThread::SystemName() {
    char name[16] = {};
    if (!thread_.joinable() || pthread_getname_np(thread_.native_handle(), name, sizeof(name)) != 0)
        return {};
    return name;
}

void ServerThread::Interrupt() {
    thread_.request_stop();
}

void ServerThread::Join() {
    if (!thread_.joinable()) return;
    // A thread that joined itself would wait for its own end, so it is let go instead.
    if (IsCurrentThread()) {
        thread_.detach();
        return;
    }
    thread_.join();
}

void ServerThread::IdleWait(std::stop_token token, uint32_t milliseconds) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    // The predicate stays false, so only the time-out or a stop request ends the wait.
    wake.wait_for(lock, token, std::chrono::milliseconds(milliseconds), [] { return false; });
}

}  // namespace Net::Server
