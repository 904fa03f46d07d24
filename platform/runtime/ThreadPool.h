#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The platform's worker-thread pool: the connect and identify handshakes, the timer events marked
// asynchronous and the server's asynchronous calls run their work items here.
//
// Any thread may queue an item. Items run in queue order on at most `maxWorkers` threads, which are
// started on demand and named "<name> <n>". An exception that escapes an item is caught on the worker
// and passed to the exception handler (by default a line on stderr); the worker goes on with the next
// item. The pool itself does not stop two items from running at once; a caller that needs "one at a
// time" (as the timer does per event) keeps its own flag.
//
// Shutdown stops accepting items, lets the workers finish every item already queued, and joins them.
// It may be called from any thread except a worker of the same pool.
class ThreadPool {
public:
    using WorkItem = std::function<void()>;
    // Receives what escaped a work item; runs on the worker thread that ran the item.
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    explicit ThreadPool(std::string name = "Worker", size_t maxWorkers = DefaultMaxWorkers());
    ~ThreadPool();

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues an item. Returns false (and drops the item) once shutdown has begun.
    bool Queue(WorkItem item);

    void SetExceptionHandler(ExceptionHandler handler);

    void Shutdown();

    size_t MaxWorkers() const noexcept { return maxWorkers_; }
    // Threads started so far (never more than MaxWorkers).
    size_t WorkerCount() const;
    // Items queued and not yet taken by a worker.
    size_t PendingCount() const;
    // True on a thread that belongs to this pool.
    bool IsWorkerThread() const;

    // The process-wide pool ("Worker", DefaultMaxWorkers). Created on first use and never destroyed,
    // so items may still run while static objects are torn down at exit; call Shutdown for an orderly
    // stop.
    static ThreadPool& Shared();

    // Twice the hardware threads, at least 4 and at most 64.
    static size_t DefaultMaxWorkers();

private:
    void WorkerLoop();
    void Report(std::exception_ptr error);

    const std::string name_;
    const size_t maxWorkers_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WorkItem> queue_;
    std::vector<std::thread> workers_;
    size_t idle_ = 0;
    bool stopping_ = false;

    std::mutex handlerMutex_;
    ExceptionHandler handler_;

    // Serialises Shutdown so that two callers do not join the same threads.
    std::mutex shutdownMutex_;
};

}  // namespace platform
