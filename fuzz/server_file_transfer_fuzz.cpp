// The server's receiving side of file transfer: SendFile and Download records from two clients written
// into a download folder of the fuzzer's own, under small caps.
//
// The input is a list of records, each a control byte (bit 0: Download instead of SendFile; bit 1:
// close every transfer, as a shut-down does; bit 2: from the second client; bit 3: remove that client
// first, as client removal does), a length byte, then that many payload bytes. Whatever the names and
// sizes, nothing may be written outside the download folder, no more than the caps allow may be open,
// and a close leaves no unfinished file behind.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include <unistd.h>

#include "framework/server/DefaultScene.h"
#include "framework/server/ServerBase.h"
#include "fuzz/DownloadFolderCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using Net::Server::NetPlayer;
using Net::Server::ServerFileTransfer;

constexpr int32_t kPerClient = 3;
constexpr int32_t kInAll = 4;

class Server final : public Net::Server::ServerBase<NetPlayer, Net::Server::DefaultScene> {
public:
    ~Server() override { StopThreads(); }
};

struct Setup {
    fs::path root = fs::temp_directory_path() / ("tessera-server-file-fuzz-" + std::to_string(::getpid()));
    fs::path download = root / "download";
    Server server;

    Setup() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(root);
        auto settings = server.FileTransfer().Settings();
        settings.downloadFolder = download;
        settings.maxTotalSize = 4096;
        settings.maxOpenIncoming = kPerClient;
        settings.maxOpenIncomingInAll = kInAll;
        server.FileTransfer().SetSettings(settings);
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::shared_ptr<NetPlayer> NewClient(uint16_t port) {
        auto client =
            std::make_shared<NetPlayer>(Net::Server::EndPoint(asio::ip::make_address("127.0.0.1"), port));
        client->Login.store(true);
        return client;
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& setup = Shared();
    ServerFileTransfer& files = setup.server.FileTransfer();
    std::shared_ptr<NetPlayer> clients[2] = {setup.NewClient(1), setup.NewClient(2)};
    Fuzz::Input input(data, size);
    Fuzz::Run(Fuzz::Kinds{}, [&] {
        while (input.RestSize() > 0) {
            const uint8_t control = input.Byte();
            const auto payload = input.Take(input.Byte());
            auto& client = clients[(control >> 2) & 1];
            if (control & 2) files.CloseAll();
            if (control & 8) {
                files.CloseClient(*client);
                client = setup.NewClient(static_cast<uint16_t>(3 + input.RestSize()));
            }
            if (control & 1)
                files.OnDownload(client, std::span<const uint8_t>(payload));
            else
                files.OnSendFile(client, std::span<const uint8_t>(payload));
            if (files.OpenIncoming(*client) > kPerClient)
                Fuzz::Finding("more transfers of one client than its cap");
            if (files.OpenIncoming() > kInAll) Fuzz::Finding("more incoming transfers open than the cap");
        }
        Fuzz::CheckInsideDownloadFolder(setup.root, setup.download);
        files.CloseAll();
        std::error_code ignored;
        if (fs::exists(setup.download) && !fs::is_empty(setup.download, ignored))
            Fuzz::Finding("files left after the close");
    });
    return 0;
}
