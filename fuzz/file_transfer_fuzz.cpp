// The receiving side of file transfer: SendFile and Download records from a peer written into a
// download folder of the fuzzer's own, under small caps.
//
// The input is a list of records, each a control byte (bit 0: Download instead of SendFile; bit 1:
// start over, which closes every transfer as a client close does), a length byte, then that many
// payload bytes. Whatever the names and sizes, nothing may be written outside the download folder, no
// more than the caps allow may be open, and a close leaves no unfinished file behind.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include <unistd.h>

#include "framework/client/channels/ClientChannels.h"
#include "framework/client/channels/FileTransfer.h"
#include "framework/client/core/ClientBase.h"
#include "fuzz/DownloadFolderCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;
using Net::Client::Channels::FileTransfer;

struct Setup {
    fs::path root = fs::temp_directory_path() / ("tessera-file-transfer-fuzz-" + std::to_string(::getpid()));
    fs::path download = root / "download";
    Net::Client::ClientBase client{true};

    Setup() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(root);
        auto settings = client.Channels().Files().Settings();
        settings.downloadFolder = download;
        settings.maxTotalSize = 4096;
        settings.maxOpenIncoming = 4;
        client.Channels().Files().SetSettings(settings);
    }
    ~Setup() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& setup = Shared();
    FileTransfer& files = setup.client.Channels().Files();
    Fuzz::Input input(data, size);
    Fuzz::Run(Fuzz::Kinds{}, [&] {
        while (input.RestSize() > 0) {
            const uint8_t control = input.Byte();
            const auto payload = input.Take(input.Byte());
            if (control & 2) files.CloseAll();
            if (control & 1)
                files.OnDownload(std::span<const uint8_t>(payload));
            else
                files.OnSendFile(std::span<const uint8_t>(payload));
            if (files.OpenIncoming() > 4) Fuzz::Finding("more incoming transfers open than the cap");
        }
        // Completed files wait for the main thread, which deletes them (no receive handler).
        setup.client.NetworkTick();
        Fuzz::CheckInsideDownloadFolder(setup.root, setup.download);
        files.CloseAll();
        std::error_code ignored;
        if (fs::exists(setup.download) && !fs::is_empty(setup.download, ignored))
            Fuzz::Finding("files left after the close");
    });
    return 0;
}
