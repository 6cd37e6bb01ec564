#pragma once
// Internal to the state library: turning plain records into JSON text and back, driven by one
// field list per record. Each record type has a function
//     template <class V> void Fields(V& v, Record& r) { v("key", r.field); ... }
// naming its fields in file order, so writing and reading can never disagree about a key or its
// place. Reading goes straight from the text into the record, with no document tree in between:
// a save is read at every start and must stay cheap however large the game grows. Only the .cpp
// files of this folder include this header.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "state/configuration.h"

namespace record_json {

// A field that cannot be read; path is the dotted field path, problem says why.
struct FieldError {
    std::string path;
    std::string problem;
};

inline std::string Indexed(const std::string& path, std::size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// ---------------------------------------------------------------------------------------------
// Writing

void WriteText(std::string& out, std::string_view text);

inline void WriteNumber(std::string& out, long long value) {
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// Shortest text that reads back to the same double. JSON has no infinities or NaN, so those are
// written as the texts "Infinity", "-Infinity" and "NaN", which the reader takes back.
inline void WriteNumber(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else if (value == 0 && std::signbit(value)) {
        out += "-0.0"; // "-0" would read back as the integer 0 and lose the sign
    } else {
        char buf[32];
        auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
        out.append(buf, end);
    }
}

inline void WriteNumber(std::string& out, float value) {
    if (!std::isfinite(value)) {
        WriteNumber(out, static_cast<double>(value));
        return;
    }
    char buf[24];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    out.append(buf, end);
}

// "#RRGGBBAA", each channel scaled to 0..255 and rounded.
void WriteColor(std::string& out, const platform::Color& color);

class Writer;
template <class T> void WriteValue(std::string& out, const T& record);

inline void WriteValue(std::string& out, int value) {
    WriteNumber(out, static_cast<long long>(value));
}
inline void WriteValue(std::string& out, double value) {
    WriteNumber(out, value);
}
inline void WriteValue(std::string& out, float value) {
    WriteNumber(out, value);
}
inline void WriteValue(std::string& out, bool value) {
    out += value ? "true" : "false";
}
inline void WriteValue(std::string& out, const std::string& value) {
    WriteText(out, value);
}
inline void WriteValue(std::string& out, const platform::Color& value) {
    WriteColor(out, value);
}

template <class E>
requires std::is_enum_v<E>
void WriteValue(std::string& out, const E& value) {
    WriteNumber(out, static_cast<long long>(value));
}

template <class T> void WriteValue(std::string& out, const std::vector<T>& list) {
    out += '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ',';
        WriteValue(out, list[i]);
    }
    out += ']';
}

// Writes one object's members, in the order Fields visits them.
class Writer {
public:
    explicit Writer(std::string& target) : out(target) {}
    template <class T> void operator()(const char* key, const T& value) {
        if (!first)
            out += ',';
        first = false;
        // Keys are this program's own field names, with nothing to escape; going through WriteText
        // would look at every character of every key of every save.
        out += '"';
        out += key;
        out += "\":";
        WriteValue(out, value);
    }

private:
    std::string& out;
    bool first = true;
};

// Any other type is a record with a field list.
template <class T> void WriteValue(std::string& out, const T& record) {
    out += '{';
    Writer writer(out);
    // Fields takes a mutable record so the same list serves reading; writing never changes it.
    Fields(writer, const_cast<T&>(record));
    out += '}';
}

// ---------------------------------------------------------------------------------------------
// Reading

// strict: every field must be present and enumerations must hold one of their values (the
// balance file). Otherwise an absent or null field keeps its zero value (the save).
struct ReadMode {
    bool strict = false;
};

// Where a value sits, as a chain up to the root; turned into "a.b[2].c" only for a message.
struct Path {
    const Path* parent = nullptr;
    const char* key = nullptr; // a member key, or null for an element
    std::size_t index = 0;     // the element's index when key is null
    std::string Text() const;
};

// A pull reader over JSON text. Syntax errors throw FieldError with an empty path and a problem
// that starts "is not valid JSON: parse error at line L, column C: ".
class JsonReader {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    explicit JsonReader(std::string_view text)
        : begin(text.data()), p(text.data()), end(text.data() + text.size()) {}

    // The kind of the next value, without taking it.
    Kind Next();
    // "a number", "a fractional number", "a text", ... for messages about the next value.
    std::string Describe();
    void ReadNull();
    bool ReadBool();
    // The text of a number, checked against the JSON grammar; integral when it has no fraction
    // and no exponent.
    std::string_view ReadNumber(bool& integral);
    void ReadString(std::string& out);
    // Objects and arrays: call Begin, then Next* until it returns false; first starts true.
    void BeginObject();
    bool NextMember(bool& first, std::string& key);
    void BeginArray();
    bool NextElement(bool& first);
    void SkipValue();
    // Nothing but white space may follow the root value.
    void Finish();

private:
    [[noreturn]] void Syntax(const std::string& what) const;
    void SkipSpace();
    void Expect(char c, const char* what);
    const char* begin;
    const char* p;
    const char* end;
    int depth = 0;
};

template <class E> struct EnumSize;
template <> struct EnumSize<Location> : std::integral_constant<int, kLocationCount> {};
template <> struct EnumSize<ManagerSkill> : std::integral_constant<int, kManagerSkillCount> {};
template <> struct EnumSize<ManagerState> : std::integral_constant<int, 3> {};
template <> struct EnumSize<Experience> : std::integral_constant<int, kExperienceCount> {};
template <> struct EnumSize<BarrierState> : std::integral_constant<int, 3> {};

[[noreturn]] void Mistyped(JsonReader& in, const Path& path, const char* wanted);

void ReadValue(JsonReader& in, const Path& path, ReadMode mode, int& out);
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, double& out);
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, float& out);
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, bool& out);
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, std::string& out);
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, platform::Color& out);
template <class T> void ReadValue(JsonReader& in, const Path& path, ReadMode mode, T& record);

template <class E>
requires std::is_enum_v<E>
void ReadValue(JsonReader& in, const Path& path, ReadMode mode, E& out) {
    int raw = 0;
    ReadValue(in, path, mode, raw);
    if (mode.strict && (raw < 0 || raw >= EnumSize<E>::value))
        throw FieldError{path.Text(), "must be one of 0 to " + std::to_string(EnumSize<E>::value - 1)};
    out = static_cast<E>(raw);
}

template <class T> void ReadValue(JsonReader& in, const Path& path, ReadMode mode, std::vector<T>& out) {
    if (in.Next() != JsonReader::Kind::Array)
        Mistyped(in, path, "an array");
    out.clear();
    in.BeginArray();
    bool first = true;
    while (in.NextElement(first)) {
        Path element{&path, nullptr, out.size()};
        ReadValue(in, element, mode, out.emplace_back());
    }
}

// Reads one member into the field whose key matches; notes which fields were seen, one bit per
// field in list order (no record has 32 fields).
class MemberReader {
public:
    MemberReader(JsonReader& in, const Path& path, ReadMode mode, const std::string& key, std::uint32_t& seen)
        : in(in), path(path), mode(mode), key(key), seen(seen) {}
    template <class T> void operator()(const char* name, T& out) {
        std::uint32_t bit = 1u << (index++ & 31);
        if (matched || key != name)
            return;
        matched = true;
        // In a save a null counts as absent; the balance file must spell every value out.
        if (!mode.strict && in.Next() == JsonReader::Kind::Null) {
            in.ReadNull();
            return;
        }
        Path member{&path, name, 0};
        ReadValue(in, member, mode, out);
        seen |= bit;
    }
    bool matched = false;

private:
    JsonReader& in;
    const Path& path;
    ReadMode mode;
    const std::string& key;
    std::uint32_t& seen;
    unsigned index = 0;
};

// Names the first field, in field order, that the object did not have.
class MissingField {
public:
    MissingField(const Path& path, std::uint32_t seen) : path(path), seen(seen) {}
    template <class T> void operator()(const char* name, T&) {
        if (!(seen & (1u << (index++ & 31))))
            throw FieldError{Path{&path, name, 0}.Text(), "is missing"};
    }

private:
    const Path& path;
    std::uint32_t seen;
    unsigned index = 0;
};

// Any other type is a record with a field list; members come in any order, unknown keys are
// passed over.
template <class T> void ReadValue(JsonReader& in, const Path& path, ReadMode mode, T& record) {
    if (in.Next() != JsonReader::Kind::Object)
        Mistyped(in, path, "an object");
    in.BeginObject();
    std::uint32_t seen = 0;
    std::string key;
    bool first = true;
    while (in.NextMember(first, key)) {
        MemberReader member(in, path, mode, key, seen);
        Fields(member, record);
        if (!member.matched)
            in.SkipValue();
    }
    if (mode.strict) {
        MissingField missing(path, seen);
        Fields(missing, record);
    }
}

// Reads a whole text into record; FieldError on any fault.
template <class T> void ReadText(std::string_view text, ReadMode mode, T& record) {
    JsonReader in(text);
    Path root;
    ReadValue(in, root, mode, record);
    in.Finish();
}

} // namespace record_json
