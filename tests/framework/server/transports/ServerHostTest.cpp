// The server host program: it listens on TCP, admits a client and stops on SIGTERM.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ServerTestTransport.h"
#include "tests/framework/server/transports/TcpSocketPair.h"

// Runs the host binary as a child process with its standard output in a pipe, and judges it only
// by what it prints, what it sends to a raw TCP peer and its exit status. The port comes from the
// first awaited line, so the peer can connect only after that line was read. Output is consumed as
// it is searched, so lines have to be awaited in the order the host prints them.
extern char** environ;

namespace Net::Server::Testing {
namespace {

// The host stops within a second; instrumented builds run it several times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr std::chrono::milliseconds kStopBound{10000};
#else
constexpr std::chrono::milliseconds kStopBound{1000};
#endif

// The host's output, read line by line within a bound.
class HostProcess {
public:
    // If the pipe or the spawn fails, pid_ stays or becomes -1 and Started() reports it.
    HostProcess() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        char path[] = TESSERA_SERVER_HOST;
        char port[] = "0";
        char* argv[] = {path, port, nullptr};
        if (posix_spawn(&pid_, path, &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end, or read would never report end of file
        // after the host ends.
        close(fds[1]);
        out_ = fds[0];
    }
    ~HostProcess() {
        // Once Exit has reaped the child its pid may belong to another process, so it must not be
        // signalled again.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    bool Started() const { return pid_ > 0; }
    // The first line holding `fragment`, waiting at most `bound`.
    std::optional<std::string> LineWith(const std::string& fragment, std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        for (;;) {
            // Complete lines without the fragment are discarded; an unfinished one stays in text_
            // until its newline arrives.
            for (size_t end; (end = text_.find('\n')) != std::string::npos;) {
                std::string line = text_.substr(0, end);
                text_.erase(0, end + 1);
                if (line.find(fragment) != std::string::npos) return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            // Checked after the buffered lines, so text already read is found even when no time is
            // left.
            if (left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            text_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Needs Started(): with pid_ at -1, kill would address every process the caller may signal.
    void Signal(int signal) { kill(pid_, signal); }
    // The exit status once the process has ended within `bound`.
    std::optional<int> Exit(std::chrono::milliseconds bound) {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // Death by a signal gives -1, so it can't pass for a clean status 0.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::yield();
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string text_;
};

TEST(ServerHostTest, ListensOnTcpAdmitsAClientAndStopsOnSigterm) {
    HostProcess host;
    ASSERT_TRUE(host.Started());
    const auto serving = host.LineWith("[host] serving on TCP port ", std::chrono::seconds(10));
    ASSERT_TRUE(serving);
    // Skips the five characters of "port ": a line ending in "port 4321" yields 4321.
    const auto port = static_cast<uint16_t>(std::stoi(serving->substr(serving->find("port ") + 5)));
    ASSERT_NE(port, 0);

    RawPeer peer(port);
    peer.Send({0});
    const auto frame = peer.ReadFrame();
    ASSERT_TRUE(frame);
    const auto records = RecordsOf(*frame, 5);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].cmd, Share::NetCmd::Identify);
    EXPECT_TRUE(host.LineWith("连接服务器!", std::chrono::seconds(10)));

    host.Signal(SIGTERM);
    // An empty optional (still running at the bound) and -1 (killed by the signal) both differ
    // from 0, so the host has to handle SIGTERM and return normally.
    EXPECT_EQ(host.Exit(kStopBound), 0);
    EXPECT_TRUE(peer.Ended());
}

}  // namespace
}  // namespace Net::Server::Testing
