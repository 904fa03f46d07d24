#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {

// The ids, tokens and keys the store and ad services are started with. They come from a settings file
// kept outside the repository (StoreSettingsPath); tests use dummy values. Secrets (client token, media
// key) and ids never go to a log: Describe shows only whether each is set.
struct StoreSettings {
    // Store account, real-name check and ads.
    std::string clientId;
    std::string clientToken;
    // The maker's backend endpoint for the account service, and the notice-board endpoint.
    std::string serverUrl;
    std::string noticeBoardUrl;
    std::string region = "CN";

    // The ad network.
    int64_t adMediaId = 0;
    std::string adMediaName = "Vellmoor";
    std::string adMediaKey;
    int64_t adRewardPlacementId = 0;
    std::string adMediaVersion = "1";
    std::string adChannel = "taptap2";
    bool adDebugLog = true;

    // The support chat group: its number, quoted in the login window's texts, and its join link.
    std::string supportGroupNumber;
    std::string supportGroupLink;

    // Game-server hosts: one per server kind (0 this machine, 1 test, 2 production) with the kind the
    // client connects to, and the list of the server-choice window.
    std::vector<std::string> serverHosts;
    int32_t serverType = 0;
    std::vector<std::string> serverChoices;

    // "clientId=set(18) clientToken=set(40) ..." with lengths only, for logs.
    std::string Describe() const;
};

// Largest settings file read; anything longer is refused before parsing.
inline constexpr size_t kMaxStoreSettingsBytes = 64 * 1024;
// Longest list of server hosts.
inline constexpr size_t kMaxServerHosts = 16;

// Reads the JSON settings text:
//   {"clientId": "...", "clientToken": "...", "serverUrl": "...", "noticeBoardUrl": "...", "region": "CN",
//    "ad": {"mediaId": 1, "mediaName": "...", "mediaKey": "...", "rewardPlacementId": 1,
//           "mediaVersion": "1", "channel": "...", "debugLog": true},
//    "support": {"groupNumber": "...", "groupLink": "..."},
//    "servers": {"type": 0, "hosts": ["127.0.0.1", "...", "..."], "choices": ["..."]}}
// The four account texts, "ad", its "mediaId", "mediaKey" and "rewardPlacementId" are required; the ids
// are positive integers, the texts non-empty. "support" and "servers" may be left out; host lists hold at
// most kMaxServerHosts non-empty texts and "type" indexes "hosts". On failure returns nothing and, when
// `error` is given, says which field is wrong (never a value from the file).
std::optional<StoreSettings> ParseStoreSettings(std::string_view text, std::string* error = nullptr);
std::optional<StoreSettings> LoadStoreSettings(const std::filesystem::path& path,
                                               std::string* error = nullptr);

// The settings file: the path in the environment variable TESSERA_STORE_SETTINGS when set, otherwise
// "store_settings.json" in `persistentDataPath`.
std::filesystem::path StoreSettingsPath(const std::filesystem::path& persistentDataPath);

}  // namespace platform::store
