#pragma once
// Our side of a browser's DevTools pipe: messages are UTF-8 JSON texts, each followed by one NUL
// byte; we write on one pipe and read on the other. Both ends are non-blocking: Send only
// queues, Pump moves what the pipes take and give without ever waiting (one poll with a zero
// timeout), so it can run once per frame on the game thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DevToolsPipe {
public:
    // Takes ownership of both descriptors (set non-blocking here).
    DevToolsPipe(int writeFd, int readFd);
    ~DevToolsPipe();
    DevToolsPipe(const DevToolsPipe&) = delete;
    DevToolsPipe& operator=(const DevToolsPipe&) = delete;

    // Queues one message; it goes out from this call or a later Pump. Dropped once the pipe broke.
    void Send(std::string_view message);
    // Writes what the browser accepts, then reads what it sent (64 KiB at a time, a bounded
    // amount per call) and hands every complete message to onMessage.
    void Pump(const std::function<void(std::string_view)>& onMessage);

    // The browser closed its end (end of file or a read error).
    bool ReadClosed() const { return readFd < 0; }
    // Writing failed (the browser is gone: EPIPE).
    bool WriteBroken() const { return writeBroken; }
    // Bytes queued but not yet taken by the browser.
    std::size_t Queued() const { return outbox.size() - outboxSent; }
    // Closes our write end: the browser reads end of file and exits.
    void CloseWrite();

private:
    void Flush();
    void CloseRead();

    int writeFd;
    int readFd;
    bool writeBroken = false;
    std::string outbox;
    std::size_t outboxSent = 0;
    std::string inbox;
    std::vector<char> chunk;
};

} // namespace platform
