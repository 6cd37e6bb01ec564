#pragma once
// The signing digests of the two server clients, over the UTF-8 bytes of a text, and the one a
// recorded session names saves and content by.
#include <string>
#include <string_view>

struct Digest {
    // SHA-1, 40 uppercase hexadecimal digits (the signers lower-case it themselves).
    static std::string Hash(std::string_view text);
    // MD5, 32 lowercase hexadecimal digits.
    static std::string GetMD5x2(std::string_view text);
    // MD5, 32 uppercase hexadecimal digits.
    static std::string GetMD5X2(std::string_view text);
    // SHA-256, 64 lowercase hexadecimal digits.
    static std::string Sha256(std::string_view text);
};
