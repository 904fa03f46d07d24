#include "platform/runtime/ThreadPool.h"

#include <pthread.h>

#include <algorithm>
#include <cstdio>

#include "platform/runtime/Exceptions.h"

namespace platform {
namespace {

// Linux limits thread names to 15 bytes; cut at a UTF-8 character boundary.
void SetCurrentThreadName(const std::string& name) {
    constexpr size_t kMaxBytes = 15;
    size_t length = std::min(name.size(), kMaxBytes);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    pthread_setname_np(pthread_self(), name.substr(0, length).c_str());
}

// The pool whose worker the current thread is, if any.
thread_local const ThreadPool* currentPool = nullptr;

}  // namespace

ThreadPool::ThreadPool(std::string name, size_t maxWorkers)
    : name_(std::move(name)), maxWorkers_(std::max<size_t>(maxWorkers, 1)) {}

ThreadPool::~ThreadPool() {
    Shutdown();
}

size_t ThreadPool::DefaultMaxWorkers() {
    const size_t hardware = std::thread::hardware_concurrency();
    return std::clamp<size_t>(hardware * 2, 4, 64);
}

ThreadPool& ThreadPool::Shared() {
    static ThreadPool* const pool = new ThreadPool("Worker", DefaultMaxWorkers());
    return *pool;
}

bool ThreadPool::Queue(WorkItem item) {
    if (!item) throw ArgumentNullException("item");
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(item));
    // idle_ counts workers still waiting; one woken but not yet running is already off it, so this
    // errs towards starting a thread, never towards leaving an item without one.
    if (queue_.size() > idle_ && workers_.size() < maxWorkers_) {
        const size_t index = workers_.size() + 1;
        workers_.emplace_back([this, index] {
            SetCurrentThreadName(name_ + " " + std::to_string(index));
            WorkerLoop();
        });
    } else {
        wake_.notify_one();
    }
    return true;
}

void ThreadPool::SetExceptionHandler(ExceptionHandler handler) {
    std::lock_guard lock(handlerMutex_);
    handler_ = std::move(handler);
}

void ThreadPool::Shutdown() {
    if (IsWorkerThread()) {
        throw InvalidOperationException("A worker cannot shut down its own thread pool.");
    }
    std::lock_guard shutdownLock(shutdownMutex_);
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
    }
    wake_.notify_all();
    for (auto& worker : workers) worker.join();
}

size_t ThreadPool::WorkerCount() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

size_t ThreadPool::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool ThreadPool::IsWorkerThread() const {
    return currentPool == this;
}

void ThreadPool::WorkerLoop() {
    currentPool = this;
    std::unique_lock lock(mutex_);
    while (true) {
        if (queue_.empty()) {
            if (stopping_) break;
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            --idle_;
            continue;
        }
        WorkItem item = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            item();
        } catch (...) {
            Report(std::current_exception());
        }
        item = nullptr;  // release what the item captured before waiting again
        lock.lock();
    }
    currentPool = nullptr;
}

void ThreadPool::Report(std::exception_ptr error) {
    ExceptionHandler handler;
    {
        std::lock_guard lock(handlerMutex_);
        handler = handler_;
    }
    try {
        if (handler) {
            handler(error);
        } else {
            std::fprintf(stderr, "[%s] unhandled exception in a work item: %s\n", name_.c_str(),
                         FullTextOf(error).c_str());
        }
    } catch (...) {
        // A failing handler must not take the worker down with it.
    }
}

}  // namespace platform
