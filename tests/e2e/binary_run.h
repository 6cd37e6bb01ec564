#pragma once
// Running the kitchen-tower binary from a test and reading what it stored.
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace e2e {

struct GameRun {
    int exitCode = 0;   // 128 + the signal when it crashed
    std::string output; // what it printed (with its errors unless they were sent elsewhere)
};

// Runs a shell command line (the binary with its arguments and any redirection) to the end.
inline GameRun RunCommand(const std::string& command) {
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return {127, "could not start: " + command};
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The game with these arguments; its errors are part of the output.
inline GameRun RunGame(const std::string& args) {
    return RunCommand(std::string(KT_GAME_BINARY) + " " + args + " 2>&1");
}

// The text stored under key in the game's store in dataDir; empty when there is none.
inline std::string ReadStoredSave(const std::filesystem::path& dataDir, const std::string& key) {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((dataDir / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

} // namespace e2e
