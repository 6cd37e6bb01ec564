#pragma once
// The one way in and out of JSON text for records. A record takes part by giving to_json and
// from_json. When they take nlohmann::ordered_json (or any json type, as a template), fields are
// written in the order the record writes them; with nlohmann::json (what the NLOHMANN_DEFINE_TYPE_*
// macros of this library version give) keys come out sorted. Heavy: include it only in .cpp files
// and in the files of records.
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

struct JsonHelper {
    // o as compact JSON text. Text fields that are not valid UTF-8 are written with the
    // replacement character rather than failing.
    template <class T> static std::string ToJson(const T& o) {
        return JsonOf<T>(o).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    // A new T read from the text; a text that does not parse, or does not fit T, raises
    // nlohmann::json::exception (derived from std::exception) to the caller.
    template <class T> static T ToObject(std::string_view jsons) {
        using Json = JsonType<T>;
        return Json::parse(jsons.begin(), jsons.end()).template get<T>();
    }

private:
    template <class T>
    using JsonType = std::conditional_t<std::is_constructible_v<nlohmann::ordered_json, const T&>,
                                        nlohmann::ordered_json, nlohmann::json>;
    template <class T> static JsonType<T> JsonOf(const T& o) { return JsonType<T>(o); }
};

// What a JSON reader's error says, without the library's "[json.exception.…] " prefix: "number
// overflow parsing '1e400'", "parse error at line 1, column 3: …".
inline std::string JsonParseProblem(const std::exception& e) {
    std::string_view what = e.what();
    if (what.substr(0, 1) == "[") {
        const std::size_t end = what.find("] ");
        if (end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}
