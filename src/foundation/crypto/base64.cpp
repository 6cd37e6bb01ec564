/*
 * Converts between bytes and Base64 text, three bytes to four symbols at a time, passing each
 * group through the low 24 bits of an integer. The decoder looks symbols up in a table derived
 * from the encoder's alphabet, so the two cannot drift apart. The HelperFuncs wrappers add only
 * the text or integer form of the result.
 */
#include "foundation/crypto/base64.h"

#include <array>

#include "foundation/crypto/crypto_error.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeReverse() {
    std::array<std::int8_t, 256> table{};
    for (auto& v : table)
        v = -1;
    // Stopping at 64 leaves out the literal's closing zero, so a zero byte in the input stays
    // invalid, like '=' and the other unlisted bytes.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}
constexpr std::array<std::int8_t, 256> kReverse = MakeReverse();

} // namespace

std::string Base64Encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    std::size_t rest = size - i;
    // One byte fills two symbols, the second ending in four zero bits: 0x41 becomes 16 and 16,
    // written "QQ==".
    if (rest == 1) {
        std::uint32_t v = std::uint32_t{data[i]} << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

Bytes Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        throw CryptoError("Base64 text length " + std::to_string(text.size()) + " is not a multiple of 4");
    std::size_t padding = 0;
    // Looks at the last two characters only; an '=' anywhere else counts as a symbol below and
    // fails the table lookup, as the second character of "A===" does.
    if (!text.empty() && text.back() == '=')
        padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            std::int8_t s = 0;
            if (k < symbols) {
                s = kReverse[static_cast<unsigned char>(text[i + k])];
                if (s < 0)
                    throw CryptoError("Base64 text has an invalid character at position " +
                                      std::to_string(i + k));
            }
            // Padding places shift in zeros, so a short group keeps its bytes at the usual bit
            // positions: "QQ==" gives 0x410000 and the one byte 0x41, while "QR==" gives 0x411000
            // and is refused below.
            v = (v << 6) | static_cast<std::uint32_t>(s);
        }
        // The bits of the last symbol that no byte takes must be zero: otherwise two texts would
        // decode to the same bytes and the text could not be the one the bytes encode to.
        if ((symbols == 2 && (v & 0xFFFF) != 0) || (symbols == 3 && (v & 0xFF) != 0))
            throw CryptoError("Base64 text has stray bits before its padding at position " +
                              std::to_string(i + symbols - 1));
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (symbols > 2)
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (symbols > 3)
            out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

namespace HelperFuncs {

std::string StringToBase64String(std::string_view text) {
    return Base64Encode(text);
}

std::string Base64StringToString(std::string_view base64) {
    return ToText(Base64Decode(base64));
}

std::vector<int> Base64StringToInt32s(std::string_view base64) {
    Bytes bytes = Base64Decode(base64);
    return std::vector<int>(bytes.begin(), bytes.end());
}

} // namespace HelperFuncs
