// Base64, zlib and AES decoding of outside text. The first byte picks the decoder. Base64 decoding
// is strict, so whatever it accepts encodes back to the very same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/crypto/aes_tool.h"
#include "foundation/crypto/base64.h"
#include "foundation/crypto/crypto_error.h"
#include "foundation/crypto/zip_compress.h"
#include "fuzz_input.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const std::uint8_t selector = in.Byte();
    try {
        switch (selector % 4) {
        case 0: {
            const std::string text = in.Rest();
            const Bytes bytes = Base64Decode(text);
            FUZZ_CHECK(Base64Encode(bytes) == text);
            break;
        }
        case 1: {
            const std::string text = in.Rest();
            const std::string plain = HelperFuncs::ZipDecompress(text, 1u << 20);
            FUZZ_CHECK(plain.size() <= (1u << 20));
            FUZZ_CHECK(HelperFuncs::ZipDecompress(HelperFuncs::ZipCompress(plain)) == plain);
            break;
        }
        case 2: {
            // A key of 16, 24 or 32 bytes and a 16-byte IV, then the ciphertext's text.
            static const std::size_t kKeySizes[] = {16, 24, 32};
            std::string key;
            for (std::size_t i = kKeySizes[in.Byte() % 3]; i > 0; --i)
                key += static_cast<char>(in.Byte());
            std::string iv;
            for (int i = 0; i < 16; ++i)
                iv += static_cast<char>(in.Byte());
            const AESTool tool{key, iv, AESTool::kModeCbc, AESTool::kPaddingPkcs7};
            const std::string plain = tool.Decipher(in.Rest());
            FUZZ_CHECK(tool.Decipher(tool.Encrypt(plain)) == plain);
            break;
        }
        default:
            (void)HelperFuncs::Base64StringToString(in.Rest());
            break;
        }
    } catch (const CryptoError&) {
    }
    return 0;
}
