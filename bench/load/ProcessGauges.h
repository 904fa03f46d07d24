// What a load run reads of another process (the server under measurement) from /proc: its resident
// memory, its open descriptors and the processor time it has used.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// VmRSS of /proc/<pid>/status in KiB; -1 when it cannot be read.
inline long ResidentKiB(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::atol(line + 6);
    std::fclose(file);
    return kib;
}

// Entries of /proc/<pid>/fd; -1 when it cannot be read.
inline int OpenDescriptors(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(path.c_str());
    if (!dir) return -1;
    int count = 0;
    while (const dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

// User plus system time of /proc/<pid>/stat, in seconds; -1 when it cannot be read.
inline double ProcessorSeconds(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return -1;
    char text[1024] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // The command name may hold spaces: the fields counted from the last ')'. utime and stime are
    // fields 14 and 15 of the line, the 12th and 13th after the name.
    const char* at = std::strrchr(text, ')');
    if (n == 0 || !at) return -1;
    unsigned long user = 0, system = 0;
    if (std::sscanf(at + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return -1;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace bench
