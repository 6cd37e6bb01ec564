/*
 * Reads a whole file into memory under a size bound and a deadline. ReadBoundedFile opens the
 * path, checks the kind and size of what it opened, then reads in chunks; each failure returns an
 * empty optional and a reason.
 */
#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform {

namespace {

const char* KindOf(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

std::string Size(std::size_t bytes) {
    // Whole multiples of 1048576 are given in MiB: 4194304 becomes "4 MiB", while 5000000 stays
    // "5000000 bytes".
    if (bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Owns the descriptor, so every return path closes it. Copying is disabled because two owners
// would close it twice.
class Fd {
public:
    explicit Fd(int fd) : fd(fd) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

} // namespace

std::string TooLargeText(unsigned long long bytes, std::size_t maxBytes) {
    return "it holds " + std::to_string(bytes) + " bytes, more than the " + Size(maxBytes) +
           " a save may have";
}

std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, int deadlineMs,
                                           std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        // The caller may pass null when it does not need the reason.
        if (error)
            *error = "cannot read " + path + ": " + why;
        return std::nullopt;
    };
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer that may
    // never come.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return fail(std::strerror(errno));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks apply to the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0)
        return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return fail(std::string("it is ") + KindOf(st.st_mode) + ", not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(TooLargeText(static_cast<unsigned long long>(st.st_size), maxBytes));

    // Read to one byte past the bound, so a file that grows while it is read is caught too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    std::string bytes;
    char buf[65536];
    for (;;) {
        // Checked before every read, so the retries below also end at the deadline.
        if (std::chrono::steady_clock::now() > deadline)
            return fail("it did not arrive within " + std::to_string(deadlineMs) + " ms");
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            // An interrupted read, or one with no data yet, is not a failure and is tried again.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return fail(std::strerror(errno));
        }
        bytes.append(buf, static_cast<std::size_t>(n));
        // A file of exactly maxBytes passes. Checking after each chunk keeps the text at no more
        // than the bound plus one buffer of 65536 bytes.
        if (bytes.size() > maxBytes)
            return fail("it holds more than the " + Size(maxBytes) + " a save may have");
    }
    return bytes;
}

} // namespace platform
