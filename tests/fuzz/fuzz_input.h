#pragma once
// Splitting a fuzzer's bytes into the pieces a target needs: a leading selector byte, numbers
// taken from the front, and the rest as text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Empty() const { return size == 0; }
    std::uint8_t Byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // The next sizeof(T) bytes as a T (zeros when they run out); any bit pattern, NaN and the
    // infinities included.
    template <class T> T Raw() {
        unsigned char bytes[sizeof(T)] = {};
        const std::size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(bytes, data, n);
        data += n;
        size -= n;
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    std::string Rest() {
        std::string text(reinterpret_cast<const char*>(data), size);
        data += size;
        size = 0;
        return text;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
};

// Ends the run when a property the target checks does not hold, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
