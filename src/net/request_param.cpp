/*
 * Turns parameter values into text, and orders and searches the parameter list. The text form
 * depends on the type held in the variant, so the same number can read differently as a float and
 * as a double.
 */
#include "net/request_param.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace NetWork {

namespace {

// Kept generic so that a float is formatted as a float: 4.99f gives "4.99", while widening it to
// double first would give "4.989999771118164".
template <class F> std::string ShortestText(F value) {
    // Handled before std::to_chars, which would write its own spellings, such as "inf".
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    // The shortest form of a double needs at most 24 characters, so the conversion cannot run out
    // of room. No terminator is written; result.ptr marks the end.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string ParamText(const ParamValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::uint32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(std::uint64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const { return ShortestText(v); }
        std::string operator()(double v) const { return ShortestText(v); }
        std::string operator()(bool v) const { return v ? "True" : "False"; }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

void SortParams(RequestParams& params) {
    std::stable_sort(params.begin(), params.end(),
                     [](const RequestParam& a, const RequestParam& b) { return a.key < b.key; });
}

// The pointer leads into the vector: adding a parameter may invalidate it, and sorting may leave
// another parameter at that place.
RequestParam* FindParam(RequestParams& params, std::string_view key) {
    for (RequestParam& p : params)
        if (p.key == key)
            return &p;
    return nullptr;
}

} // namespace NetWork
