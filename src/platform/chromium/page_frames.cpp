/*
 * Turns screencast messages into RGBA pictures on a worker thread and finds which part of each
 * picture changed. Push queues a message's text; the worker parses the JSON, undoes the base64,
 * decodes the JPEG and compares the result with the picture before it; Take empties what has
 * gathered since the last call. One mutex guards the queue, the spare buffers and the outbox, and
 * it is released while a frame is decoded, so callers wait only for short moves.
 */
#include "platform/chromium/page_frames.h"

#include <cstring>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

int Sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, which
// OnJpegError casts to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // libjpeg's error_exit must not return, so this goes back to the setjmp in DecodeJpeg, with
    // the text already saved.
    std::longjmp(error->jump, 1);
}

// Swallows libjpeg's warnings and trace messages; a picture that only drew warnings still counts
// as decoded.
void Quiet(j_common_ptr, int) {}

// The biggest picture a frame may be: a page four times the game's screen at a scale of 4.
constexpr unsigned kLargestSide = 8192;

} // namespace

// Gathers four digits of six bits into 24 bits and cuts them into three bytes: "TWFu" is 19, 22,
// 5, 46 and gives "Man". On failure out keeps the bytes decoded so far.
bool DecodeBase64(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const int v = Sextet(static_cast<unsigned char>(text[i]));
        if (v < 0)
            return false;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out += static_cast<char>(bits >> 16);
            out += static_cast<char>(bits >> 8);
            out += static_cast<char>(bits);
            bits = 0;
            count = 0;
        }
    }
    for (; i < text.size(); ++i)
        if (text[i] != '=')
            return false;
    if (count == 1)
        return false;
    // Two digits left hold 12 bits, one byte and four spare: "TQ" is 19, 16, so 1232 >> 4 = 77,
    // 'M'. Three hold 18 bits, two bytes and two spare.
    if (count == 2)
        out += static_cast<char>(bits >> 4);
    else if (count == 3) {
        out += static_cast<char>(bits >> 10);
        out += static_cast<char>(bits >> 2);
    }
    return true;
}

bool DecodeJpeg(const std::string& bytes, PixelBuffer& out, std::string& why) {
    // Zeroed so that the clean-up after a jump is valid even if jpeg_create_decompress itself
    // fails.
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.emit_message = Quiet;
    // Locals the jump may cross are not touched after it but for the clean-up.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        why = std::string("not a JPEG the game can read: ") + error.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Must follow the header, whose reading sets a default colour space; this format gives four
    // bytes a pixel with opaque alpha.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // Checked before the pixels are allocated: at 8192 by 8192 they take 256 MiB.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kLargestSide ||
        info.output_height > kLargestSide || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        why = "a frame of " + std::to_string(info.output_width) + "x" + std::to_string(info.output_height) +
              " pixels is out of range";
        return false;
    }
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &out.rgba[static_cast<std::size_t>(info.output_scanline) *
                                 static_cast<std::size_t>(out.width) * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

PixelRect ChangedBox(const PixelBuffer& before, const PixelBuffer& after) {
    if (before.width != after.width || before.height != after.height ||
        before.rgba.size() != after.rgba.size())
        return {0, 0, after.width, after.height};
    const std::size_t row = static_cast<std::size_t>(after.width) * 4;
    auto rowAt = [row](const PixelBuffer& p, int y) {
        return p.rgba.data() + static_cast<std::size_t>(y) * row;
    };
    int top = 0, bottom = after.height - 1;
    while (top <= bottom && std::memcmp(rowAt(before, top), rowAt(after, top), row) == 0)
        ++top;
    if (top > bottom)
        return {};
    // Needs no bound of its own: row top is known to differ, so the loop stops there at the
    // latest.
    while (std::memcmp(rowAt(before, bottom), rowAt(after, bottom), row) == 0)
        --bottom;
    // Each row is scanned only outside the box found so far. If the first row differs at x = 3 and
    // 7, left becomes 3 and right 7, later rows look only left of 3 and right of 7, and the box is
    // 5 wide.
    int left = after.width, right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* a = reinterpret_cast<const std::uint32_t*>(rowAt(before, y));
        const auto* b = reinterpret_cast<const std::uint32_t*>(rowAt(after, y));
        int x = 0;
        while (x < left && a[x] == b[x])
            ++x;
        left = std::min(left, x);
        int r = after.width - 1;
        while (r > right && a[r] == b[r])
            --r;
        right = std::max(right, r);
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

bool IsScreencastFrame(std::string_view message) {
    return message.starts_with("{\"method\":\"Page.screencastFrame\"");
}

FrameDecoder::FrameDecoder(float s) : scale(s) {}

FrameDecoder::~FrameDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep. Frames still queued are dropped; one being decoded is finished first.
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

void FrameDecoder::Push(std::string_view message) {
    std::string buffer;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!spare.empty()) {
            buffer = std::move(spare.back());
            spare.pop_back();
        }
    }
    buffer.assign(message);
    {
        std::lock_guard<std::mutex> lock(mutex);
        inbox.push_back(std::move(buffer));
        if (!worker.joinable())
            worker = std::thread([this] { Run(); });
    }
    wake.notify_one();
}

FrameDecoder::Taken FrameDecoder::Take() {
    std::lock_guard<std::mutex> lock(mutex);
    Taken out = std::move(outbox);
    outbox = Taken{};
    return out;
}

std::size_t FrameDecoder::Pending() const {
    std::lock_guard<std::mutex> lock(mutex);
    return inbox.size() + busy;
}

void FrameDecoder::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return stopping || !inbox.empty(); });
        if (stopping)
            return;
        std::string message = std::move(inbox.front());
        inbox.pop_front();
        ++busy;
        lock.unlock();

        int ack = -1;
        std::string why;
        auto picture = std::make_shared<PagePicture>();
        picture->scale = scale;
        // Parsed without exceptions: bad JSON gives a value that is no object and ends as a frame
        // without its picture.
        const nlohmann::json event = nlohmann::json::parse(message, nullptr, false);
        const nlohmann::json* params = nullptr;
        if (event.is_object() && event.contains("params") && event["params"].is_object())
            params = &event["params"];
        if (params && params->contains("sessionId") && (*params)["sessionId"].is_number_integer())
            ack = (*params)["sessionId"].get<int>();
        std::string jpeg;
        bool ok = false;
        if (!params || !params->contains("data") || !(*params)["data"].is_string())
            why = "a frame without its picture";
        else if (!DecodeBase64((*params)["data"].get_ref<const std::string&>(), jpeg))
            why = "a frame whose picture is not base64";
        else
            ok = DecodeJpeg(jpeg, picture->pixels, why);
        // since names the picture the box was measured against. A newer picture replaces one not
        // yet taken, so the taker may never have seen that one and must compare since with the
        // serial it holds.
        if (ok && last) {
            // Told apart here, off the game thread: the game uploads only what changed.
            picture->since = last->serial;
            picture->changed = ChangedBox(last->pixels, picture->pixels);
        }

        message.clear();
        lock.lock();
        // A few buffers are enough: the browser sends no more than three frames unacknowledged.
        if (spare.size() < 4)
            spare.push_back(std::move(message));
        --busy;
        // Acknowledged even when decoding failed, or the browser would hold back later frames.
        if (ack >= 0)
            outbox.acks.push_back(ack);
        if (ok) {
            picture->serial = ++serial;
            last = picture;
            outbox.picture = std::move(picture);
        } else {
            outbox.errors.push_back(why);
        }
    }
}

} // namespace platform
