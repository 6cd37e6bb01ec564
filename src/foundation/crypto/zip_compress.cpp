#include "foundation/crypto/zip_compress.h"

#include <climits>

#include <zlib.h>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "platform/log.h"

namespace HelperFuncs {

std::string ZipCompress(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > static_cast<std::size_t>(UINT_MAX / 2))
        throw CryptoError("ZipCompress: text too large");
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes compressed(size);
    int rc = compress2(compressed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                       static_cast<uLong>(text.size()), 6);
    if (rc != Z_OK)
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
