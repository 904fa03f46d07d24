/*
 * Turns the settings file into a StoreSettings: the loader reads the bytes, the parser checks size
 * and syntax, and a set of small readers checks and copies the fields. A reader returns false with
 * a message at the first problem, and the callers chain them so that nothing after it runs and
 * that message stands. Fields are written as they are read, but a half-filled result is dropped,
 * so callers get complete settings or none.
 */
#include "platform/store/StoreSettings.h"

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform::store {

namespace {

using Json = nlohmann::json;

// Fills `out` from the member `name` of `object`; false (with `error` set) when it is missing and
// required, or of the wrong kind.
bool ReadText(const Json& object, const char* name, bool required, std::string& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) {
        // An absent optional text leaves `out` alone, so the default in StoreSettings stays, such
        // as "CN" for the region.
        if (required) error = fmt::format("'{}' is missing", name);
        return !required;
    }
    // Emptiness is refused for optional texts too: leaving "region" out is accepted, but giving it
    // as "" is an error.
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        error = fmt::format("'{}' must be a non-empty text", name);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadId(const Json& object, const char* name, int64_t& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) {
        error = fmt::format("'{}' is missing", name);
        return false;
    }
    // The parser holds non-negative integers as unsigned, so 9223372036854775808 arrives as an
    // integer and is refused before a conversion to int64_t could turn it negative. A value
    // written as 1.0 is a float and fails the first test.
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT64_MAX) ||
        it->get<int64_t>() <= 0) {
        error = fmt::format("'{}' must be a positive integer", name);
        return false;
    }
    out = it->get<int64_t>();
    return true;
}

bool ReadFlag(const Json& object, const char* name, bool& out, std::string& error) {
    auto it = object.find(name);
    // Absent keeps the default; 0, 1 and "true" are not booleans and are refused.
    if (it == object.end()) return true;
    if (!it->is_boolean()) {
        error = fmt::format("'{}' must be true or false", name);
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadHosts(const Json& object, const char* name, std::vector<std::string>& out, std::string& error) {
    auto it = object.find(name);
    if (it == object.end()) return true;
    // An empty list passes and 16 entries pass; 17 are refused before any is copied.
    if (!it->is_array() || it->size() > kMaxServerHosts) {
        error = fmt::format("'{}' must be a list of at most {} hosts", name, kMaxServerHosts);
        return false;
    }
    for (const Json& host : *it) {
        if (!host.is_string() || host.get_ref<const std::string&>().empty()) {
            error = fmt::format("'{}' must hold non-empty texts", name);
            return false;
        }
        out.push_back(host.get<std::string>());
    }
    return true;
}

bool ReadSupport(const Json& root, StoreSettings& settings, std::string& error) {
    auto support = root.find("support");
    if (support == root.end()) return true;
    if (!support->is_object()) {
        error = "'support' must be an object";
        return false;
    }
    // Either text may be left out on its own.
    return ReadText(*support, "groupNumber", false, settings.supportGroupNumber, error) &&
           ReadText(*support, "groupLink", false, settings.supportGroupLink, error);
}

bool ReadServers(const Json& root, StoreSettings& settings, std::string& error) {
    auto servers = root.find("servers");
    if (servers == root.end()) return true;
    if (!servers->is_object()) {
        error = "'servers' must be an object";
        return false;
    }
    // The hosts must be read before "type", whose range check uses their number.
    if (!ReadHosts(*servers, "hosts", settings.serverHosts, error) ||
        !ReadHosts(*servers, "choices", settings.serverChoices, error)) {
        return false;
    }
    auto type = servers->find("type");
    if (type == servers->end()) return true;
    // With three hosts, 0 to 2 pass and 3 fails; without hosts no value passes. When "type" is
    // left out, serverType stays 0 even if the host list is empty, so an index check is still
    // needed before using it.
    if (!type->is_number_integer() || type->get<int64_t>() < 0 ||
        type->get<int64_t>() >= static_cast<int64_t>(settings.serverHosts.size())) {
        error = "'type' must index 'hosts'";
        return false;
    }
    settings.serverType = static_cast<int32_t>(type->get<int64_t>());
    return true;
}

bool Read(const Json& root, StoreSettings& settings, std::string& error) {
    if (!root.is_object()) {
        error = "the settings must be a JSON object";
        return false;
    }
    if (!ReadText(root, "clientId", true, settings.clientId, error) ||
        !ReadText(root, "clientToken", true, settings.clientToken, error) ||
        !ReadText(root, "serverUrl", true, settings.serverUrl, error) ||
        !ReadText(root, "noticeBoardUrl", true, settings.noticeBoardUrl, error) ||
        !ReadText(root, "region", false, settings.region, error)) {
        return false;
    }
    // Unlike "support" and "servers", this object is required, so an absent one and one of the
    // wrong kind give the same error.
    auto ad = root.find("ad");
    if (ad == root.end() || !ad->is_object()) {
        error = "'ad' must be an object";
        return false;
    }
    // The order here decides which problem is reported when there are several: the ad fields
    // first, then support, then servers.
    return ReadId(*ad, "mediaId", settings.adMediaId, error) &&
           ReadText(*ad, "mediaName", false, settings.adMediaName, error) &&
           ReadText(*ad, "mediaKey", true, settings.adMediaKey, error) &&
           ReadId(*ad, "rewardPlacementId", settings.adRewardPlacementId, error) &&
           ReadText(*ad, "mediaVersion", false, settings.adMediaVersion, error) &&
           ReadText(*ad, "channel", false, settings.adChannel, error) &&
           ReadFlag(*ad, "debugLog", settings.adDebugLog, error) && ReadSupport(root, settings, error) &&
           ReadServers(root, settings, error);
}

std::string Presence(const std::string& value) {
    // The number is the length in bytes: an 18-byte text gives "set(18)".
    return value.empty() ? "missing" : fmt::format("set({})", value.size());
}

}  // namespace

// Region is the one text printed as it stands. Ids show only as set or missing, and the host lists
// as counts.
std::string StoreSettings::Describe() const {
    return fmt::format(
        "clientId={} clientToken={} serverUrl={} noticeBoardUrl={} region={} adMediaId={} adMediaKey={} "
        "adRewardPlacementId={} supportGroupNumber={} supportGroupLink={} serverHosts={} serverChoices={}",
        Presence(clientId), Presence(clientToken), Presence(serverUrl), Presence(noticeBoardUrl), region,
        adMediaId > 0 ? "set" : "missing", Presence(adMediaKey), adRewardPlacementId > 0 ? "set" : "missing",
        Presence(supportGroupNumber), Presence(supportGroupLink), serverHosts.size(), serverChoices.size());
}

std::optional<StoreSettings> ParseStoreSettings(std::string_view text, std::string* error) {
    // Collected locally so that the readers can write a message even when the caller passed no
    // `error`.
    std::string problem;
    StoreSettings settings;
    if (text.size() > kMaxStoreSettingsBytes) {
        problem = fmt::format("the settings are larger than {} bytes", kMaxStoreSettingsBytes);
    } else {
        // No exceptions: the parser's own messages quote the input, which may hold a secret.
        const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
        // With exceptions off, malformed text comes back as a discarded value, which has to be
        // tested before the readers use it.
        if (root.is_discarded()) {
            problem = "the settings are not valid JSON";
        } else if (Read(root, settings, problem)) {
            return settings;
        }
    }
    if (error != nullptr) *error = "store settings: " + problem;
    return std::nullopt;
}

std::optional<StoreSettings> LoadStoreSettings(const std::filesystem::path& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error != nullptr) *error = "store settings: cannot open " + path.string();
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // The last, short block makes read() fail but still reports its bytes through gcount(). A
    // 5000-byte file gives 4096, then 904, then 0, which ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(file.gcount()));
        // Stops once past the limit, so a huge file costs at most one extra block of memory. The
        // text kept is already too long, so the parser refuses it by size instead of parsing a
        // cut-off document.
        if (text.size() > kMaxStoreSettingsBytes) break;
    }
    return ParseStoreSettings(text, error);
}

std::filesystem::path StoreSettingsPath(const std::filesystem::path& persistentDataPath) {
    // A variable that is set but empty counts as unset. Otherwise its value is the path of the
    // file itself, not of a folder.
    if (const char* path = std::getenv("TESSERA_STORE_SETTINGS"); path != nullptr && *path != '\0')
        return path;
    return persistentDataPath / "store_settings.json";
}

}  // namespace platform::store
