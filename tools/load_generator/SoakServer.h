// The generator's server mode: the framework's TcpServer (default player and scene) on a free port,
// started by the generator as its child process. Its once-a-second traffic report, the server's
// warnings and errors and anything written to standard error (a sanitizer's report among them) go to
// one file, which the generator reads.
#pragma once

#include <cstdint>
#include <string>

namespace LoadGenerator {

struct ServeOptions {
    std::string reportPath;
    int threads = 4;          // receive threads
    int onlineLimit = 10000;  // above the clients and the records kept for their reconnection
};

// Runs until SIGTERM; prints the port first (the parent reads it). 0 after a clean stop.
int Serve(const ServeOptions& options);

}  // namespace LoadGenerator
