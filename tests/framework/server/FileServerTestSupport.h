#pragma once

// Test support for the server's file transfer and RPC: helpers that put a client's records through the
// whole receive path and read back what it was sent, and a per-test temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "framework/client/channels/ChannelRecords.h"
#include "framework/serialization/share/NetCmd.h"
#include "tests/framework/server/ReceiveWire.h"
#include "tests/framework/server/ServerTestTransport.h"

namespace Net::Server::Testing {

template <class Player = NetPlayer>
using FileRoutingServer = TestTransportServer<Player>;

// The records of one datagram from `client`, through the whole receive path.
inline void FeedRecords(ServerCore& server, const ServerCore::PlayerPtr& client, const Bytes& records) {
    auto segment = Received(Datagram(records));
    server.DataCRCHandle(client, *segment, false);
    System::BufferPool::Push(segment);
}

// A client that is logged in (by its first ordinary request) with its replies so far taken.
template <class Server>
ServerCore::PlayerPtr LoggedIn(Server& server, uint16_t port) {
    const auto client = server.Arrive(port);
    FeedRecords(server, client, Raw(Share::NetCmd::OtherCmd, {}));
    EXPECT_TRUE(client->Login.load());
    server.SendAndTake(client);
    return client;
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> next{0};
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("tessera-" + std::string(test ? test->name() : "test") + "-" + std::to_string(::getpid()) +
                 "-" + std::to_string(next++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The names of the files in `sub` (the folder itself when empty), sorted.
    std::vector<std::string> Files(const std::string& sub = {}) const {
        std::vector<std::string> names;
        std::error_code error;
        const auto folder = sub.empty() ? path_ : path_ / sub;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) const {
        const auto file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path path_;
};

// Makes the current directory `folder` while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

inline Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

inline Bytes ReadAll(std::istream& in) {
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Net::Server::Testing
