/*
 * Holds three settings in process-wide atomics and mirrors them to a small text file. The getters
 * run Init first, which loads the file once until Reset clears the flag; the setters store the
 * value in memory before Save writes all three settings out. Both Init and Save find the folder
 * through ConfigPath, where an empty result means no engine is running: Init returns so that a
 * later call can retry, while Save raises. Init may call Save, but Save never calls Init, so the
 * two cannot recurse.
 */
#include "framework/base/config/Config.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "framework/base/logging/NDebug.h"
#include "framework/base/scheduling/MainThreadContext.h"
#include "platform/engine/Engine.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumberParse.h"

namespace Net::Config {

using Net::Event::NDebug;

namespace {

std::atomic<bool> g_init{false};
std::atomic<bool> g_useMemoryStream{Config::DefaultUseMemoryStream};
std::atomic<int32_t> g_baseCapacity{Config::DefaultBaseCapacity};
std::atomic<bool> g_mainThreadTick{Config::DefaultMainThreadTick};

// Guards g_dataPath, where an empty string means the folder has not been found yet.
std::mutex g_dataPathMutex;
std::string g_dataPath;
// Two saves from different threads write one after the other.
std::mutex g_saveMutex;

std::string_view Trim(std::string_view text) {
    // The cast matters because std::isspace is undefined for negative values, which the bytes of
    // non-ASCII text become where char is signed.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// Lines split as a text file reader splits them: at "\r\n", "\n" or "\r".
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::IOException(fmt::format("Could not open '{}'.", path.string()));
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text, start, i - start);
            // Steps over the "\n" of a "\r\n" pair, so "a\r\nb" gives "a" and "b" with no empty
            // line between them.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Keeps a last line that has no line break; text ending in a break adds no empty line.
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

// Text that TryParseBool rejects still counts as true unless it is exactly "0".
bool ParseFlag(std::string_view value) {
    bool result = false;
    if (platform::TryParseBool(value, result)) return result;
    return value != "0";
}

std::filesystem::path FilePath(const std::string& folder) {
    return std::filesystem::path(folder) / Config::FileName;
}

}  // namespace

bool Config::UseMemoryStream() {
    Init();
    return g_useMemoryStream.load();
}

void Config::SetUseMemoryStream(bool value) {
    g_useMemoryStream.store(value);
    Save();
}

int32_t Config::BaseCapacity() {
    Init();
    return g_baseCapacity.load();
}

void Config::SetBaseCapacity(int32_t value) {
    // The exchange stores the value and returns the old one in a single atomic step, so setting
    // 1024 over 1024 writes no file.
    if (g_baseCapacity.exchange(value) != value) Save();
}

bool Config::MainThreadTick() {
    Init();
    return g_mainThreadTick.load();
}

void Config::SetMainThreadTick(bool value) {
    if (g_mainThreadTick.exchange(value) != value) Save();
}

std::string Config::BasePath() {
    return MainThreadContext::Get([]() -> std::string {
        platform::Engine* engine = platform::Engine::TryCurrent();
        return engine ? engine->App().PersistentDataPath().string() : std::string();
    });
}

std::string Config::DataPath() {
    {
        std::lock_guard lock(g_dataPathMutex);
        if (!g_dataPath.empty()) return g_dataPath;
    }
    // The mutex is not held during this lookup: a caller waiting for the main thread while holding
    // it would deadlock with a main thread that is itself waiting for the mutex.
    std::string found = MainThreadContext::Get([]() -> std::string {
        platform::Engine* engine = platform::Engine::TryCurrent();
        return engine ? engine->App().DataPath().string() : std::string();
    });
    std::lock_guard lock(g_dataPathMutex);
    // Another thread may have stored the path in the meantime, and the first one stored is kept.
    // An empty result leaves the cache empty, so the next call looks again.
    if (g_dataPath.empty()) g_dataPath = std::move(found);
    return g_dataPath;
}

void Config::Init() {
    if (g_init.load()) return;
    const std::string folder = ConfigPath();
    if (folder.empty()) return;  // no engine yet: nothing to read, try again later
    // Of several threads that got past the check above, only the one that flips the flag goes on
    // to read the file.
    if (g_init.exchange(true)) return;

    const std::filesystem::path path = FilePath(folder);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        Save();
        return;
    }
    std::vector<std::string> lines;
    try {
        lines = ReadLines(path);
    } catch (const std::exception& failure) {
        // The init flag is already set, so a failed read is not repeated until Reset.
        NDebug::LogError(fmt::format("{} could not be read, the defaults stay: {}", FileName,
                                     platform::FullTextOf(failure)));
        return;
    }
    int32_t number = 0;
    for (const std::string& line : lines) {
        ++number;
        // Tested before the line is split, so a "{" anywhere in it, even in a comment, ends the
        // reading. Save then writes the values in memory: settings taken from earlier lines
        // survive, later lines are lost.
        if (line.find('{') != std::string::npos) {
            Save();
            return;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            if (!Trim(line).empty()) {
                NDebug::LogWarning(
                    fmt::format("{} line {} has no '=' and is skipped: {}", FileName, number, line));
            }
            continue;
        }
        const std::string key = Lower(Trim(std::string_view(line).substr(0, equals)));
        std::string_view value = std::string_view(line).substr(equals + 1);
        // Cuts at whichever of "=" or "#" comes first, so "2048#size" gives "2048". With neither
        // present both searches return npos, and substr keeps the whole text.
        value = value.substr(0, std::min(value.find('='), value.find('#')));
        value = Trim(value);
        if (key == "usememorystream") {
            g_useMemoryStream.store(ParseFlag(value));
        } else if (key == "mainthreadtick") {
            g_mainThreadTick.store(ParseFlag(value));
        } else if (key == "basecapacity") {
            int32_t capacity = 0;
            // Zero and negative numbers are refused here even though they parse.
            if (platform::TryParseInteger(value, capacity) && capacity > 0) {
                g_baseCapacity.store(capacity);
            } else {
                NDebug::LogWarning(
                    fmt::format("{} line {}: baseCapacity '{}' is not a positive integer; {} stays", FileName,
                                number, value, g_baseCapacity.load()));
            }
        }
    }
}

void Config::Save() {
    const std::string folder = ConfigPath();
    if (folder.empty()) {
        throw platform::InvalidOperationException("No persistent-data folder: the engine is not running.");
    }
    const std::filesystem::path path = FilePath(folder);
    // The text after each "#" is a comment that Init cuts off when it reads the line back.
    const std::string text = fmt::format(
        "useMemoryStream={}#使用运行内存作为缓冲区? 否则使用文件流作为缓冲区\n"
        "baseCapacity={}#当客户端连接时分配的初始缓冲区大小\n"
        "mainThreadTick={}#在主线程处理所有网络功能? 否则会在多线程进行\n",
        g_useMemoryStream.load() ? "True" : "False", g_baseCapacity.load(),
        g_mainThreadTick.load() ? "True" : "False");
    std::lock_guard lock(g_saveMutex);
    std::error_code error;
    // An existing folder is not an error here; only a real failure sets the error code.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        throw platform::IOException(fmt::format("Could not create the folder '{}': {}",
                                                path.parent_path().string(), error.message()));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings a failed buffered write into the stream state, where the check below
    // sees it; the destructor would drop the error silently.
    out.flush();
    if (!out) throw platform::IOException(fmt::format("Could not write '{}'.", path.string()));
}

void Config::Reset() {
    // Clears only memory; the file stays and supplies the values again at the next Init.
    g_init.store(false);
    g_useMemoryStream.store(DefaultUseMemoryStream);
    g_baseCapacity.store(DefaultBaseCapacity);
    g_mainThreadTick.store(DefaultMainThreadTick);
    std::lock_guard lock(g_dataPathMutex);
    g_dataPath.clear();
}

}  // namespace Net::Config
