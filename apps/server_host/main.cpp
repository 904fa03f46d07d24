// The framework's server host: starts the TCP server with the default scene on the port given on the
// command line (0: any free port), logs to the console, says which port it listens on, and stops
// cleanly on SIGINT or SIGTERM.
//
//   server_host PORT

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/server/transports/TcpServer.h"
#include "platform/runtime/Exceptions.h"

namespace {

using HostServer = Net::Server::TcpServer<>;

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: server_host PORT   (PORT from 0 to 65535; 0: any free port)\n");
    std::exit(2);
}

uint16_t ParsePort(int argc, char** argv) {
    if (argc != 2) Usage();
    char* end = nullptr;
    const long port = std::strtol(argv[1], &end, 10);
    if (end == argv[1] || *end != '\0' || port < 0 || port > 65535) Usage();
    return static_cast<uint16_t>(port);
}

void Print(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const uint16_t port = ParsePort(argc, argv);

    // Every thread started from here on inherits the blocked signals, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // The call codecs resolve the shared record types by name.
        Net::Share::RegisterShareTypes();
        Net::Event::ThreadManager::Init();
        Net::Event::ThreadManager::Start();
        HostServer server;
        server.Log = Print;
        server.Run(port);
        Print(fmt::format("[host] serving on TCP port {}; stop with Ctrl+C or SIGTERM", server.LocalPort()));

        int signal = 0;
        sigwait(&stopSignals, &signal);
        Print(fmt::format("[host] signal {} received, closing", signal));
        server.Close();
        Net::Event::ThreadManager::Stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[host] stopped: %s\n", platform::FullTextOf(error).c_str());
        return 1;
    }
    return 0;
}
