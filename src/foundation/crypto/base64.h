#pragma once
// Base64 with the standard alphabet and '=' padding, no line breaks. Decoding is strict: every
// character must belong to the alphabet, the length must be a multiple of four and padding may
// only close the text; anything else raises CryptoError.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/crypto/bytes.h"

std::string Base64Encode(const std::uint8_t* data, std::size_t size);
inline std::string Base64Encode(const Bytes& data) {
    return Base64Encode(data.data(), data.size());
}
inline std::string Base64Encode(std::string_view data) {
    return Base64Encode(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}
Bytes Base64Decode(std::string_view text);

namespace HelperFuncs {
// Base64 of the UTF-8 bytes of the text.
std::string StringToBase64String(std::string_view text);
// The UTF-8 text that the Base64 text decodes to.
std::string Base64StringToString(std::string_view base64);
// The decoded bytes, each widened to an integer from 0 to 255.
std::vector<int> Base64StringToInt32s(std::string_view base64);
} // namespace HelperFuncs
