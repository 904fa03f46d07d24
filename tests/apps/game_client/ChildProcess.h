#pragma once

// A program run as a child process with its output read within a time bound: the game client and the
// fixture server as a user starts them.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace game_client::testing {

// The bound of one run; instrumented builds are several times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr std::chrono::seconds kRunBound{240};
#else
inline constexpr std::chrono::seconds kRunBound{60};
#endif

class ChildProcess {
public:
    // Starts `program` with `arguments`; stdout and stderr both go to one pipe read by ReadLine/Finish.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        std::vector<char*> argv;
        std::vector<std::string> all{program};
        all.insert(all.end(), arguments.begin(), arguments.end());
        for (std::string& argument : all) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~ChildProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // The next line of output, or nothing at the end of the output or the deadline.
    std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point deadline) {
        while (true) {
            if (const size_t end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                output_ += pending_.substr(0, end + 1);
                pending_.erase(0, end + 1);
                return line;
            }
            if (!ReadSome(deadline)) return std::nullopt;
        }
    }

    // Reads the rest of the output and waits for the exit; the exit status, or -1 when the run did not
    // end within the bound (the child is then killed).
    int Finish() {
        const auto deadline = std::chrono::steady_clock::now() + kRunBound;
        while (ReadSome(deadline)) {
        }
        output_ += pending_;
        pending_.clear();
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10'000);
        }
        return -1;
    }

    void Stop() {
        if (pid_ > 0 && !exited_) kill(pid_, SIGTERM);
    }

    // Everything read so far.
    const std::string& Output() const { return output_; }

private:
    // False at the end of the output or the deadline.
    bool ReadSome(std::chrono::steady_clock::time_point deadline) {
        if (out_ < 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd wait{out_, POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t read = ::read(out_, buffer, sizeof buffer);
        if (read <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(read));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string pending_;
    std::string output_;
};

// Runs the program to its end: (exit status, output).
inline std::pair<int, std::string> RunToEnd(const std::string& program,
                                            const std::vector<std::string>& arguments) {
    ChildProcess child(program, arguments);
    if (!child.Started()) return {-1, "could not start " + program};
    const int status = child.Finish();
    return {status, child.Output()};
}

}  // namespace game_client::testing
