/*
 * Runs the framework's server inside the child process until the stop signal, writing traffic
 * figures, record counts and log lines to one report file. The traffic callback writes two lines
 * each time, the flow it was given and then a fresh count of what the server still holds. Log
 * handlers and the ThreadManager are set up before the server and taken down after it is
 * destroyed. An exception that reaches Serve becomes a last report line and exit code 1; a report
 * file that cannot be opened gives 2.
 */
#include "tools/load_generator/SoakServer.h"

#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tools/load/ServerProcess.h"
#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/ThreadManager.h"
#include "framework/client/core/ShareTypes.h"
#include "framework/server/transports/TcpServer.h"
#include "platform/runtime/Exceptions.h"
#include "tools/load_generator/ServerReport.h"

namespace LoadGenerator {

namespace {

// One line with one write, so that lines of several threads never mix.
void WriteLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
}

RecordCounts CountRecords(Net::Server::ServerCore& server) {
    RecordCounts counts;
    counts.clients = static_cast<int64_t>(server.AllClients.Count());
    counts.players = static_cast<int64_t>(server.Players.Count());
    counts.users = static_cast<int64_t>(server.UIDClients.Count());
    // Zeroed here because the loop adds to them scene by scene.
    counts.inScenes = counts.operations = 0;
    for (const auto& scene : server.GetScenes()) {
        counts.inScenes += scene->Count();
        counts.operations += scene->OperationCount();
    }
    // uordblks counts bytes in use in the allocator's arenas, hblkhd those in separately mapped
    // blocks, so large allocations are included.
    const struct mallinfo2 heap = mallinfo2();
    counts.heapBytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
    counts.heldBytes = server.HeldBytes();
    return counts;
}

}  // namespace

int Serve(const ServeOptions& options) {
    // The parent reads only the port from standard output and then closes its end.
    signal(SIGPIPE, SIG_IGN);
    // Comes before any thread starts, since new threads inherit the signal mask of their creator.
    const sigset_t stop = bench::BlockStopSignal();
    const int report = open(options.reportPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (report < 0) {
        std::perror(options.reportPath.c_str());
        return 2;
    }
    dup2(report, STDERR_FILENO);
    try {
        Net::Share::RegisterShareTypes();
        Net::Event::ThreadManager::Init();
        Net::Event::ThreadManager::Start();
        // Only the address is passed on; the value is not read here.
        static const char kLogKey = 0;
        const Net::Event::LogHandler warning(&kLogKey,
                                             [report](const std::string& line) { WriteLine(report, line); });
        Net::Event::NDebug::BindLogAll(nullptr, warning, warning);
        {
            // The inner block destroys the server while the log handlers and the ThreadManager are
            // still there.
            Net::Server::TcpServer<> server;
            server.MaxThread = options.threads;
            server.OnlineLimit = options.onlineLimit;
            server.OnNetworkDataTraffic.Add([report, &server](const Net::Share::Dataflow& flow) {
                WriteLine(report, FormatTrafficLine(flow));
                WriteLine(report, FormatRecordsLine(CountRecords(server)));
            });
            // Port 0 lets the system choose, so the real port can be asked for only after Run.
            server.Run(0);
            bench::AnnouncePortAndWait(stop, server.LocalPort());
            server.Close();
        }
        Net::Event::NDebug::RemoveLogAll(nullptr, warning, warning);
        Net::Event::ThreadManager::Stop();
    } catch (const std::exception& error) {
        WriteLine(report, "server stopped: " + platform::FullTextOf(error));
        return 1;
    }
    close(report);
    return 0;
}

}  // namespace LoadGenerator
