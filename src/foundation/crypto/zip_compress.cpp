#include "foundation/crypto/zip_compress.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "platform/log.h"

namespace {

// A deflate stream asks for about 270 KB in a handful of blocks on every call. Handed back to the
// allocator each time, those pages go back to the system and fault in again on the next call,
// which costs several times the compression of a short text; so each thread keeps the blocks of
// its last stream for the next one. No stream state is shared: each call still starts afresh.
class BlockCache {
public:
    ~BlockCache() {
        for (void* block : blocks)
            std::free(block);
    }
    void* Take(std::size_t bytes) {
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (SizeOf(blocks[i]) == bytes) {
                void* block = blocks[i];
                blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
                return Payload(block);
            }
        }
        void* block = std::malloc(kHeader + bytes);
        if (!block)
            return nullptr;
        *static_cast<std::size_t*>(block) = bytes;
        return Payload(block);
    }
    void Give(void* payload) {
        void* block = static_cast<unsigned char*>(payload) - kHeader;
        if (blocks.size() < kKept)
            blocks.push_back(block);
        else
            std::free(block);
    }

private:
    static constexpr std::size_t kHeader = alignof(std::max_align_t); // keeps the payload aligned
    static constexpr std::size_t kKept = 8;
    static std::size_t SizeOf(void* block) { return *static_cast<std::size_t*>(block); }
    static void* Payload(void* block) { return static_cast<unsigned char*>(block) + kHeader; }
    std::vector<void*> blocks;
};

thread_local BlockCache t_blocks;

voidpf CachedAlloc(voidpf, uInt items, uInt size) {
    return t_blocks.Take(static_cast<std::size_t>(items) * size);
}

void CachedFree(voidpf, voidpf address) {
    t_blocks.Give(address);
}

} // namespace

namespace HelperFuncs {

std::string ZipCompress(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > static_cast<std::size_t>(UINT_MAX / 2))
        throw CryptoError("ZipCompress: text too large");
    // What compress2 does (one zlib stream at level 6), with the blocks kept between calls.
    z_stream stream{};
    stream.zalloc = CachedAlloc;
    stream.zfree = CachedFree;
    if (deflateInit(&stream, 6) != Z_OK)
        throw CryptoError("ZipCompress: zlib set-up failed");
    Bytes compressed(deflateBound(&stream, static_cast<uLong>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = compressed.data();
    stream.avail_out = static_cast<uInt>(compressed.size());
    const int rc = deflate(&stream, Z_FINISH);
    const uLong size = stream.total_out;
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw CryptoError("ZipCompress: zlib error " + std::to_string(rc));
    compressed.resize(size);
    platform::LogLine(platform::LogLevel::Plain,
                      "ZipCompress compressedData.Length = " + std::to_string(compressed.size()));
    return Base64Encode(compressed);
}

std::string ZipDecompress(std::string_view base64, std::size_t maxOutputBytes) {
    if (base64.empty())
        return {};
    Bytes compressed = Base64Decode(base64);
    if (compressed.size() > static_cast<std::size_t>(UINT_MAX))
        throw CryptoError("ZipDecompress: input too large");

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw CryptoError("ZipDecompress: zlib set-up failed");
    stream.next_in = compressed.data();
    stream.avail_in = static_cast<uInt>(compressed.size());

    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // Z_BUF_ERROR with input left over cannot happen with a fresh output chunk, so it
            // means the stream stopped before its end.
            std::string reason =
                stream.msg ? stream.msg : (rc == Z_BUF_ERROR ? "truncated stream" : "zlib error");
            inflateEnd(&stream);
            throw CryptoError("ZipDecompress: " + reason);
        }
        out.append(chunk, sizeof chunk - stream.avail_out);
        if (out.size() > maxOutputBytes) {
            inflateEnd(&stream);
            throw CryptoError("ZipDecompress: inflated text exceeds " + std::to_string(maxOutputBytes) +
                              " bytes");
        }
        if (rc != Z_STREAM_END && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            throw CryptoError("ZipDecompress: truncated stream");
        }
    }
    inflateEnd(&stream);
    return out;
}

} // namespace HelperFuncs
