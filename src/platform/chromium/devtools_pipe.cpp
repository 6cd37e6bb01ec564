/*
 * Frames NUL-terminated messages over two non-blocking descriptors. Outgoing bytes collect in one
 * buffer, with an offset marking how far the pipe has taken them; incoming bytes collect in
 * another until their NUL arrives. Sending tries a write at once, and a pump retries what is left
 * before it reads. The two directions fail separately: a write error sets a flag, while a read
 * error or end of file closes the read descriptor.
 */
#include "platform/chromium/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/log.h"

namespace platform {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Reads per Pump: a burst of events is spread over a few frames instead of stalling one.
constexpr int kReadsPerPump = 16;
// A message longer than this is not one the page could have a use for; the pipe is given up.
constexpr std::size_t kLongestMessage = 32u * 1024 * 1024;

void SetNonBlocking(int fd) {
    if (fd < 0)
        return;
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    // Close-on-exec keeps processes started later from inheriting these ends, which would hold the
    // pipe open and hide its end of file.
    int fdFlags = fcntl(fd, F_GETFD);
    if (fdFlags >= 0)
        fcntl(fd, F_SETFD, fdFlags | FD_CLOEXEC);
}

} // namespace

DevToolsPipe::DevToolsPipe(int writeFd, int readFd) : writeFd(writeFd), readFd(readFd), chunk(kChunk) {
    SetNonBlocking(writeFd);
    SetNonBlocking(readFd);
    inbox.reserve(kChunk);
}

DevToolsPipe::~DevToolsPipe() {
    CloseWrite();
    CloseRead();
}

void DevToolsPipe::CloseWrite() {
    if (writeFd >= 0)
        close(writeFd);
    writeFd = -1;
}

void DevToolsPipe::CloseRead() {
    if (readFd >= 0)
        close(readFd);
    readFd = -1;
}

void DevToolsPipe::Send(std::string_view message) {
    if (writeFd < 0 || writeBroken)
        return;
    if (outboxSent == outbox.size()) {
        outbox.clear();
        outboxSent = 0;
    }
    outbox.append(message);
    outbox.push_back('\0');
    Flush();
}

void DevToolsPipe::Flush() {
    while (writeFd >= 0 && !writeBroken && outboxSent < outbox.size()) {
        ssize_t n = write(writeFd, outbox.data() + outboxSent, outbox.size() - outboxSent);
        if (n > 0) {
            outboxSent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        writeBroken = true; // EPIPE: the browser has gone
    }
    if (outboxSent == outbox.size()) {
        outbox.clear();
        outboxSent = 0;
    } else if (outboxSent > kChunk) {
        // The sent prefix is dropped only once it passes 64 KiB, so small partial writes don't
        // each shift the remaining bytes.
        outbox.erase(0, outboxSent);
        outboxSent = 0;
    }
}

void DevToolsPipe::Pump(const std::function<void(std::string_view)>& onMessage) {
    pollfd fds[2];
    nfds_t count = 0;
    if (readFd >= 0)
        fds[count++] = pollfd{readFd, POLLIN, 0};
    const bool wantWrite = writeFd >= 0 && !writeBroken && outboxSent < outbox.size();
    if (wantWrite)
        fds[count++] = pollfd{writeFd, POLLOUT, 0};
    if (count == 0)
        return;
    if (poll(fds, count, 0) <= 0)
        return;
    // The write entry was added last, so it sits at count - 1 whether or not a read entry precedes
    // it.
    if (wantWrite && fds[count - 1].revents != 0)
        Flush();
    // A hang-up also sets revents, so end of file gets through to read, which returns 0.
    if (readFd < 0 || fds[0].revents == 0)
        return;
    for (int turn = 0; turn < kReadsPerPump && readFd >= 0; ++turn) {
        ssize_t n = read(readFd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            CloseRead();
            break;
        }
        // Bytes before scanFrom are known to hold no NUL. With "ab" kept and "c\0d" read, the
        // search starts at 2, finds 3, delivers "abc" and keeps "d".
        std::size_t scanFrom = inbox.size();
        inbox.append(chunk.data(), static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t nul = inbox.find('\0', scanFrom); nul != std::string::npos;
             nul = inbox.find('\0', start)) {
            // The view points into inbox, so it is valid only during the callback.
            onMessage(std::string_view(inbox).substr(start, nul - start));
            start = nul + 1;
        }
        inbox.erase(0, start);
        if (inbox.size() > kLongestMessage) {
            LogLine(LogLevel::Error, "web view: the browser sent a message longer than 32 MiB; giving it up");
            CloseRead();
        }
        if (static_cast<std::size_t>(n) < chunk.size())
            break;
    }
}

} // namespace platform
