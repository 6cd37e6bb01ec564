#pragma once
// A text of at most N characters held inside the object, for texts made every frame (cash
// labels) that must not touch the heap. Always NUL-terminated.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <std::size_t N> class FixedString {
public:
    FixedString() { buffer[0] = '\0'; }
    explicit FixedString(std::string_view text) : FixedString() { Append(text); }

    static constexpr std::size_t Capacity() { return N; }
    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    const char* c_str() const { return buffer; }
    const char* data() const { return buffer; }
    std::string_view View() const { return {buffer, length}; }
    operator std::string_view() const { return View(); }
    std::string ToString() const { return std::string(buffer, length); }

    void Clear() {
        length = 0;
        buffer[0] = '\0';
    }
    // Appends as much of text as fits; false when some of it had to be left out.
    bool Append(std::string_view text) {
        const std::size_t room = N - length;
        const std::size_t n = text.size() < room ? text.size() : room;
        std::memcpy(buffer + length, text.data(), n);
        length += n;
        buffer[length] = '\0';
        return n == text.size();
    }

    friend bool operator==(const FixedString& a, std::string_view b) { return a.View() == b; }

private:
    char buffer[N + 1];
    std::size_t length = 0;
};
