#pragma once
// Reading and writing the wire records by their field lists (VisitFields). A key that is missing
// or null keeps the field's default; a value of the wrong kind raises nlohmann::json::exception
// (or std::runtime_error for a record that is not an object, a number that does not fit its
// field, or an answer nested too deep), which the parsers turn into their failure answers.
// Heavy: include it only in .cpp files.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/json_object.h"

namespace NetWork::JsonRecord {

using Json = nlohmann::ordered_json;

struct Reader;
struct Writer;

template <class T>
concept Record = requires(T& t, Reader& r) {
    t.VisitFields(r);
};

// Every overload is declared before the templates that call them: the value types live in std,
// so argument-dependent lookup would not find overloads declared later in this namespace.
template <class T> void ReadValue(const Json& j, T& out);
template <class T> void ReadValue(const Json& j, std::optional<T>& out);
template <class T> void ReadValue(const Json& j, std::vector<T>& out);
template <class V> void ReadValue(const Json& j, std::map<std::string, V>& out);
template <class V> void ReadValue(const Json& j, OrderedMap<V>& out);
template <class T> Json WriteValue(const T& value);
template <class T> Json WriteValue(const std::vector<T>& list);
template <class V> Json WriteValue(const std::map<std::string, V>& map);
template <class V> Json WriteValue(const OrderedMap<V>& map);

struct Reader {
    const Json& j;
    template <class T> void operator()(const char* key, T& field) {
        const auto it = j.find(key);
        if (it == j.end() || it->is_null())
            return;
        ReadValue(*it, field);
    }
};

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

struct Writer {
    Json& j;
    template <class T> void operator()(const char* key, const T& field) {
        if constexpr (IsOptional<T>::value) {
            if (!field)
                return;
        }
        j[key] = WriteValue(field);
    }
};

// Answers deeper than this are refused before anything is built from them: no record of ours
// nests more than a few levels, and copying a free-form member recurses once per level.
inline constexpr int kMaxAnswerDepth = 64;

// Raises when the text opens more than kMaxAnswerDepth arrays and objects inside each other.
// Brackets inside strings do not count; malformed text is left to the JSON reader.
inline void RequireShallow(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxAnswerDepth)
                throw std::runtime_error("the answer is nested deeper than " +
                                         std::to_string(kMaxAnswerDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// A whole number field takes only a JSON number with an integral value inside the field's range:
// a cast would read 4294967296 as 0, which is success, and 1e300 is not a number of the field at
// all. A truth value is not a number either.
template <class T> T IntegralOf(const Json& j) {
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    const auto outOfRange = [&j] {
        return std::runtime_error("the number " + j.dump() + " does not fit a whole-number field (" +
                                  std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()) +
                                  ")");
    };
    if (j.is_number_unsigned()) {
        const auto value = j.template get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(Limits::max()))
            throw outOfRange();
        return static_cast<T>(value);
    }
    if (j.is_number_integer()) {
        const auto value = j.template get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (value < static_cast<std::int64_t>(Limits::min()) ||
                value > static_cast<std::int64_t>(Limits::max()))
                throw outOfRange();
        } else if (value < 0 || static_cast<std::uint64_t>(value) > Limits::max()) {
            throw outOfRange();
        }
        return static_cast<T>(value);
    }
    if (j.is_number_float()) {
        const double value = j.template get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value)
            throw std::runtime_error("the number " + j.dump() + " is not a whole number");
        // max() + 1 as a double is a power of two, exact for every width (max() of 64 bits
        // itself rounds up to it), so the upper test is strict.
        if (!(value >= static_cast<double>(Limits::min()) &&
              value < static_cast<double>(Limits::max()) + 1.0))
            throw outOfRange();
        return static_cast<T>(value);
    }
    throw std::runtime_error(std::string("a whole-number field must be a JSON number, not ") + j.type_name());
}

inline void RequireObject(const Json& j, const char* what) {
    if (!j.is_object())
        throw std::runtime_error(std::string(what) + " must be a JSON object, not " + j.type_name());
}

template <class T> void ReadValue(const Json& j, T& out) {
    if constexpr (Record<T>) {
        RequireObject(j, "a record");
        Reader reader{j};
        out.VisitFields(reader);
    } else if constexpr (std::same_as<T, JsonObject>) {
        RequireObject(j, "a free-form member");
        out.members.clear();
        for (auto it = j.begin(); it != j.end(); ++it)
            out.members.emplace_back(it.key(),
                                     it.value().dump(-1, ' ', false, Json::error_handler_t::replace));
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        out = IntegralOf<T>(j);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number())
            throw std::runtime_error(std::string("a number field must be a JSON number, not ") +
                                     j.type_name());
        const double value = j.template get<double>();
        if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max()))
            throw std::runtime_error("the number " + j.dump() + " does not fit its field");
        out = static_cast<T>(value);
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(IntegralOf<std::underlying_type_t<T>>(j));
    } else {
        out = j.template get<T>();
    }
}

template <class T> void ReadValue(const Json& j, std::optional<T>& out) {
    T value{};
    ReadValue(j, value);
    out = std::move(value);
}

template <class T> void ReadValue(const Json& j, std::vector<T>& out) {
    if (!j.is_array())
        throw std::runtime_error(std::string("a list must be a JSON array, not ") + j.type_name());
    out.clear();
    out.reserve(j.size());
    for (const Json& item : j) {
        T value{};
        if (!item.is_null())
            ReadValue(item, value);
        out.push_back(std::move(value));
    }
}

template <class V> void ReadValue(const Json& j, std::map<std::string, V>& out) {
    RequireObject(j, "a map");
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        V value{};
        if (!it.value().is_null())
            ReadValue(it.value(), value);
        out[it.key()] = std::move(value);
    }
}

template <class V> void ReadValue(const Json& j, OrderedMap<V>& out) {
    RequireObject(j, "a map");
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        V value{};
        if (!it.value().is_null())
            ReadValue(it.value(), value);
        out.emplace_back(it.key(), std::move(value));
    }
}

template <class T> Json WriteValue(const T& value) {
    if constexpr (Record<T>) {
        Json j = Json::object();
        Writer writer{j};
        const_cast<T&>(value).VisitFields(writer); // the writer only reads
        return j;
    } else if constexpr (std::same_as<T, JsonObject>) {
        Json j = Json::object();
        for (const auto& [key, text] : value.members)
            j[key] = Json::parse(text, nullptr, false);
        return j;
    } else if constexpr (IsOptional<T>::value) {
        return value ? WriteValue(*value) : Json();
    } else {
        return Json(value);
    }
}

template <class T> Json WriteValue(const std::vector<T>& list) {
    Json j = Json::array();
    for (const T& item : list)
        j.push_back(WriteValue(item));
    return j;
}

template <class V> Json WriteValue(const std::map<std::string, V>& map) {
    Json j = Json::object();
    for (const auto& [key, value] : map)
        j[key] = WriteValue(value);
    return j;
}

template <class V> Json WriteValue(const OrderedMap<V>& map) {
    Json j = Json::object();
    for (const auto& [key, value] : map)
        j[key] = WriteValue(value);
    return j;
}

// Compact JSON text of a record.
template <class T> std::string ToText(const T& record) {
    return WriteValue(record).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A new T read from answer text; null when the text is the JSON literal null. Malformed text and
// values of the wrong kind, numbers out of their field's range and text nested deeper than
// kMaxAnswerDepth raise.
template <class T> std::shared_ptr<T> Parse(const std::string& text) {
    RequireShallow(text);
    Json j = Json::parse(text);
    if (j.is_null())
        return nullptr;
    RequireObject(j, "an answer");
    auto record = std::make_shared<T>();
    ReadValue(j, *record);
    return record;
}

} // namespace NetWork::JsonRecord
