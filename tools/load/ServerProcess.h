// A server under measurement in a child process of its own: this program started again with the
// given arguments, on cores of its own, printing its port as the first line of its output. The load
// generator (the parent) keeps the other cores, so the two never share one.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

// The machine's cores cut in two: the first half for the server, the rest for the load generator.
struct CoreSplit {
    int serverFirst = 0, serverCount = 1;
    int loadFirst = 0, loadCount = 1;

    static CoreSplit Halves() {
        const int cores = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        CoreSplit split;
        split.serverCount = cores / 2;
        split.loadFirst = split.serverCount;
        split.loadCount = cores - split.serverCount;
        return split;
    }
};

// Pins the calling thread (and what it starts afterwards) to cores [first, first + count).
inline bool PinToCores(int first, int count) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core = first; core < first + count; ++core) CPU_SET(core, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// Lets this process open as many descriptors as its hard limit allows (thousands of clients).
inline void RaiseDescriptorLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

struct ServerProcess {
    pid_t pid = -1;
    uint16_t port = 0;
};

// Starts this program again with `args` on the server's cores (a child inherits the cores of the
// thread that starts it) and reads the port it prints within 10 s; port 0 when it did not start.
// The caller is pinned to the load generator's cores afterwards.
inline ServerProcess SpawnServer(const std::vector<std::string>& args, const CoreSplit& cores) {
    ServerProcess child;
    int fds[2];
    if (pipe(fds) != 0) return child;
    PinToCores(cores.serverFirst, cores.serverCount);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&child.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    PinToCores(cores.loadFirst, cores.loadCount);
    close(fds[1]);
    char line[32] = {};
    pollfd p{fds[0], POLLIN, 0};
    if (child.pid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], line, sizeof line - 1) > 0)
        child.port = static_cast<uint16_t>(std::atoi(line));
    close(fds[0]);
    return child;
}

// Asks the server to stop (SIGTERM) and waits for it.
inline void StopServer(ServerProcess& child) {
    if (child.pid <= 0) return;
    kill(child.pid, SIGTERM);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
}

// The child's side: blocks SIGTERM so that `WaitForStop` can take it, before any thread starts.
inline sigset_t BlockStopSignal() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    return stop;
}

// Prints the port for the parent and waits for SIGTERM.
inline void AnnouncePortAndWait(const sigset_t& stop, uint16_t port) {
    std::printf("%u\n", port);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
}

}  // namespace bench
