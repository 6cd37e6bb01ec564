#pragma once
// The parameters of a request: ordered (key, value) pairs whose values are integers,
// floating-point numbers, flags or texts, sent as their default text form.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace NetWork {

// std::monostate is a value that is missing: the body builders log and skip it.
using ParamValue = std::variant<std::monostate, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
                                float, double, bool, std::string>;

struct RequestParam {
    std::string key;
    ParamValue value;
};
using RequestParams = std::vector<RequestParam>;

inline bool HasValue(const ParamValue& value) {
    return !std::holds_alternative<std::monostate>(value);
}

// The default text form: integers in decimal, floating-point numbers in their shortest form that
// reads back to the same value (4.99, 5, 1e+21), flags as True and False, texts as they are.
std::string ParamText(const ParamValue& value);

// Whole numbers keep their width and signedness.
template <std::integral T>
requires(!std::same_as<T, bool>) ParamValue IntegerParam(T value) {
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) <= 4)
            return static_cast<std::int32_t>(value);
        else
            return static_cast<std::int64_t>(value);
    } else {
        if constexpr (sizeof(T) <= 4)
            return static_cast<std::uint32_t>(value);
        else
            return static_cast<std::uint64_t>(value);
    }
}

// Sorts by key in byte order, keeping equal keys in the order they were added.
void SortParams(RequestParams& params);

// The first parameter with the key, or null.
RequestParam* FindParam(RequestParams& params, std::string_view key);

} // namespace NetWork
