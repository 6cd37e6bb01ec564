#pragma once
// Running the kitchen-tower binary from a test and reading what it stored.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "state/save_backups.h"

extern char** environ;

namespace e2e {

struct GameRun {
    int exitCode = 0;   // 128 + the signal when it crashed
    std::string output; // what it printed (with its errors unless they were sent elsewhere)
};

// A path as one word of a shell command line.
inline std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The whole text of a file; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& p) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    std::string text;
    if (!f)
        return text;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, f))
        text.append(buf, n);
    std::fclose(f);
    return text;
}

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

// A game left running: its process and the first line it printed (empty when it ended, or could
// not start, before printing one). Its errors go to /dev/null; the test ends it itself.
struct RunningGame {
    pid_t pid = -1;
    std::string firstLine;
};

// Starts args[0] with args, without a shell, and waits for its first line of output.
inline RunningGame StartGameForOneLine(std::vector<std::string> args) {
    RunningGame game;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return game;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&game.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        game.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (game.pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        game.firstLine += c;
    ::close(out[0]);
    return game;
}

// The text stored under key in the game's store in dataDir (or in its file, such as
// "backups.sqlite3"); empty when there is none.
inline std::string ReadStoredSave(const std::filesystem::path& dataDir, const std::string& key,
                                  const char* file = "prefs.sqlite3") {
    sqlite3* db = nullptr;
    std::string value;
    if (sqlite3_open_v2((dataDir / file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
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

// The save held by backup slot n (1 to 3) in the backup store beside the game's store, without
// its number; empty when the slot is empty.
inline std::string ReadStoredBackup(const std::filesystem::path& dataDir, const std::string& key, int n) {
    return SaveBackups::Unpack(
               ReadStoredSave(dataDir, key + ".backup." + std::to_string(n), "backups.sqlite3"))
        .save;
}

} // namespace e2e
