// The fixture game server as a program: serves the game client on a TCP port with the world of a seed
// file, logs to the console and stops cleanly on SIGINT or SIGTERM.
//
//   fixture_server --port P --world FILE      (P from 0 to 65535; 0: any free port)

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "framework/base/scheduling/ThreadManager.h"
#include "platform/runtime/Exceptions.h"
#include "tools/fixture_server/FixtureServer.h"

namespace {

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: fixture_server --port P --world FILE   (P from 0 to 65535; 0: any free port)\n");
    std::exit(2);
}

struct Options {
    uint16_t port = 0;
    std::string world;
};

Options Parse(int argc, char** argv) {
    Options options;
    bool hasPort = false;
    for (int i = 1; i < argc; ++i) {
        if (i + 1 >= argc) Usage();
        if (std::strcmp(argv[i], "--port") == 0) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || port < 0 || port > 65535) Usage();
            options.port = static_cast<uint16_t>(port);
            hasPort = true;
        } else if (std::strcmp(argv[i], "--world") == 0) {
            options.world = argv[++i];
        } else {
            Usage();
        }
    }
    if (!hasPort || options.world.empty()) Usage();
    return options;
}

void Print(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);

    // Every thread started from here on inherits the blocked signals, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        fixture::SeededAccounts accounts = fixture::WorldLoader::Load(options.world);
        const size_t count = accounts.size();
        Net::Event::ThreadManager::Init();
        Net::Event::ThreadManager::Start();
        fixture::FixtureServer server(std::move(accounts));
        server.Log = Print;
        server.Run(options.port);
        Print(fmt::format("[fixture] serving {} accounts of {} on TCP port {}; stop with Ctrl+C or SIGTERM",
                          count, options.world, server.LocalPort()));

        int signal = 0;
        sigwait(&stopSignals, &signal);
        Print(fmt::format("[fixture] signal {} received, closing", signal));
        server.Close();
        Net::Event::ThreadManager::Stop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[fixture] stopped: %s\n", platform::FullTextOf(error).c_str());
        return 1;
    }
    return 0;
}
