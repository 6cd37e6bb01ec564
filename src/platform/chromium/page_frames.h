#pragma once
// The page's pictures, decoded away from the game thread. The browser sends each frame of its
// screencast as a DevTools event holding a JPEG in base64; parsing that text and decoding the
// JPEG take about a millisecond, so the game thread only hands the event's text over (Push) and
// takes back, once per frame, the newest picture and the frames to acknowledge (Take). The
// browser sends no new frame until the ones before are acknowledged, which bounds the queue.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/webview.h"

namespace platform {

// Base64 (the standard alphabet, padding optional) to bytes; false on any other character.
bool DecodeBase64(std::string_view text, std::string& out);
// A JPEG to RGBA pixels; false, with why, when it is not one.
bool DecodeJpeg(const std::string& bytes, PixelBuffer& out, std::string& why);

// The smallest rectangle holding every pixel where two pictures of one size differ (empty when
// they are the same); the whole of after when their sizes differ.
PixelRect ChangedBox(const PixelBuffer& before, const PixelBuffer& after);

// The text of a DevTools message that is a screencast frame, told from its first bytes without
// parsing it (the browser writes an event's method first; a page's text inside a message is a
// JSON string, whose quotes are escaped, so it cannot pass for this).
bool IsScreencastFrame(std::string_view message);

class FrameDecoder {
public:
    // scale: picture pixels per page pixel, as the browser was told to draw them.
    explicit FrameDecoder(float scale = 1);
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder&) = delete;
    FrameDecoder& operator=(const FrameDecoder&) = delete;

    // Hands over one frame's message text (copied into a buffer kept from earlier frames: a
    // fresh one of this size each frame costs the game thread its page faults).
    void Push(std::string_view message);

    struct Taken {
        std::vector<int> acks;                      // frame numbers to acknowledge
        std::shared_ptr<const PagePicture> picture; // the newest picture decoded, or null
        std::vector<std::string> errors;            // frames that could not be decoded
    };
    Taken Take();
    // Frames handed over and not yet taken back.
    std::size_t Pending() const;

private:
    void Run();

    float scale;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> inbox;
    std::vector<std::string> spare; // emptied buffers, their memory kept
    Taken outbox;
    std::size_t busy = 0;
    std::uint64_t serial = 0;
    std::shared_ptr<const PagePicture> last; // the worker's: the picture decoded before
    bool stopping = false;
    std::thread worker;
};

} // namespace platform
