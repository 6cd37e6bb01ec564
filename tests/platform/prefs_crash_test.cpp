// A process killed in the middle of saving must leave a store that opens and holds one whole
// value. A child writes large values in a loop. Before each write it reports on a pipe and waits
// for the parent's go-ahead, so the parent knows which write is under way; after each write it
// reports again. The parent picks a write and a byte count and sends SIGKILL once the child has
// written that many bytes into that write (the kernel's count in /proc/<pid>/io), so kills land
// all over the write: in the log, at the commit, in a checkpoint.
#include "platform/prefs.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 10;
constexpr int kWritesPerRound = 40; // the child's bound; it is killed long before

// Write number i stores a text of one repeated character whose length names i (1 to 4 MiB),
// so a torn, mixed or stale value shows.
std::size_t LengthOf(int i) {
    return (1u << 20) + static_cast<std::size_t>(i) * 5003;
} // i < 400
char CharOf(int i) {
    return static_cast<char>('a' + i % 26);
}

// Returns the write number the value came from, or -1 when it is no whole written value.
int WriteNumberOf(const std::string& value) {
    for (int i = 0; i < kRounds * kWritesPerRound; ++i) {
        if (value.size() != LengthOf(i))
            continue;
        return value.find_first_not_of(CharOf(i)) == std::string::npos ? i : -1;
    }
    return -1;
}

[[noreturn]] void RunWriter(const std::string& path, int firstWrite, int reportFd, int goFd) {
    try {
        auto prefs = platform::OpenSqlitePrefs(path);
        for (int i = firstWrite; i < firstWrite + kWritesPerRound; ++i) {
            const std::string value(LengthOf(i), CharOf(i));
            char mark = 'b';
            if (write(reportFd, &mark, 1) != 1 || read(goFd, &mark, 1) != 1)
                _exit(3);
            prefs->SetString("save", value);
            mark = 'e';
            if (write(reportFd, &mark, 1) != 1)
                _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// Bytes the process has written so far, or -1 when the kernel does not tell.
long long BytesWritten(int ioFd) {
    char text[512];
    const ssize_t n = ioFd < 0 ? -1 : pread(ioFd, text, sizeof text - 1, 0);
    if (n <= 0)
        return -1;
    text[n] = '\0';
    const char* field = std::strstr(text, "wchar:");
    return field ? std::atoll(field + 6) : -1;
}

bool ReportWaiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

TEST(SqlitePrefsCrash, KilledWriterLeavesOneWholeValue) {
    TempDir dir;
    const std::string path = dir.Path("data/prefs.sqlite3");
    std::mt19937 random(20260510);
    int lastConfirmed = -1; // the newest write a writer finished

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int firstWrite = round * kWritesPerRound;
        // The first round may die in its very first write, before the store holds anything.
        int killedWrite = firstWrite + std::uniform_int_distribution<int>(round == 0 ? 0 : 1, 6)(random);
        long long killAfterBytes = std::uniform_int_distribution<long long>(
            0, static_cast<long long>(LengthOf(killedWrite)) * 3 / 2)(random);

        int reportPipe[2];
        int goPipe[2];
        ASSERT_EQ(pipe(reportPipe), 0);
        ASSERT_EQ(pipe(goPipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(reportPipe[0]);
            close(goPipe[1]);
            RunWriter(path, firstWrite, reportPipe[1], goPipe[0]);
        }
        close(reportPipe[1]);
        close(goPipe[0]);
        const int ioFd = open(("/proc/" + std::to_string(child) + "/io").c_str(), O_RDONLY);

        // Each write is one 'b' (answered with a go-ahead) and one 'e'. The loop ends with the
        // kill, or early if the child dies on its own.
        int current = firstWrite;
        bool killed = false;
        for (char mark = 0; !killed && read(reportPipe[0], &mark, 1) == 1;) {
            if (mark == 'e') {
                lastConfirmed = current++;
                continue;
            }
            const long long base = BytesWritten(ioFd);
            const char go = 'g';
            ASSERT_EQ(write(goPipe[1], &go, 1), 1);
            if (current != killedWrite)
                continue;
            // Waits on the child's progress, not on time: the count grows with every write the
            // child makes, and its end-of-write report stops the wait.
            bool finished = false;
            for (long long now = BytesWritten(ioFd); base >= 0 && now >= 0 && now - base < killAfterBytes;
                 now = BytesWritten(ioFd)) {
                if (ReportWaiting(reportPipe[0])) {
                    finished = true;
                    break;
                }
            }
            if (finished) {
                // The write was shorter than the chosen count: aim into the next one.
                ++killedWrite;
                killAfterBytes /= 2;
                continue;
            }
            kill(child, SIGKILL);
            killed = true;
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(reportPipe[0]);
        close(goPipe[1]);
        if (ioFd >= 0)
            close(ioFd);
        ASSERT_TRUE(killed) << "the writer stopped on its own, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        auto prefs = platform::OpenSqlitePrefs(path);
        const auto value = prefs->GetString("save");
        if (lastConfirmed < 0) {
            if (value) {
                EXPECT_EQ(WriteNumberOf(*value), killedWrite);
            }
            continue;
        }
        ASSERT_TRUE(value.has_value());
        const int got = WriteNumberOf(*value);
        ASSERT_GE(got, 0) << "torn value of " << value->size() << " bytes";
        // The last finished write survives, or the one the kill interrupted made it in whole.
        EXPECT_TRUE(got == lastConfirmed || got == killedWrite)
            << "got write " << got << ", last finished " << lastConfirmed << ", killed in " << killedWrite;
        lastConfirmed = got;
    }
}

} // namespace
