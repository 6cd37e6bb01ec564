/*
 * Parses two save texts as JSON that keeps its field order and walks them side by side, depth
 * first, until something differs. The answer is one sentence with the path to that place, or an
 * empty string. Only when the walk finds nothing are the raw texts compared.
 */
#include "app/save_difference.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Keeps a message readable when the value is a whole object or list: beyond 60 characters, 57 are
// kept and three dots added.
std::string Shown(const Json& v) {
    std::string text = v.dump();
    if (text.size() > 60)
        text = text.substr(0, 57) + "...";
    return text;
}

// The first difference under the field named path, or "".
std::string Compare(const Json& a, const Json& b, const std::string& path) {
    // The root has no name of its own, so messages call it "the save"; path stays empty so that
    // field names do not start with a dot.
    const std::string here = path.empty() ? "the save" : path;
    if (a.is_object() && b.is_object()) {
        // The replayed save's order first, then what only the recording has.
        for (auto it = a.begin(); it != a.end(); ++it) {
            const std::string field = path.empty() ? it.key() : path + "." + it.key();
            if (!b.contains(it.key()))
                return field + " is " + Shown(it.value()) + ", the recording has no such field";
            if (std::string d = Compare(it.value(), b.at(it.key()), field); !d.empty())
                return d;
        }
        // Reached only when each field of a is in b with an equal value, so just the fields b has
        // in addition are left to find.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (!a.contains(it.key()))
                return (path.empty() ? it.key() : path + "." + it.key()) + " is missing, the recording has " +
                       Shown(it.value());
        return {};
    }
    if (a.is_array() && b.is_array()) {
        // Shared entries come before the lengths: [1,2] against [1,3,4] is reported as entry [1]
        // being 2 instead of 3, not as a difference in size.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (std::string d = Compare(a[i], b[i], here + "[" + std::to_string(i) + "]"); !d.empty())
                return d;
        if (a.size() != b.size())
            return here + " has " + std::to_string(a.size()) + " entries, the recording has " +
                   std::to_string(b.size());
        return {};
    }
    // Numbers compare by value: an integer 5 and 5.0 are one value.
    if (a == b)
        return {};
    // Values of different kinds, such as an object against a number, end here too.
    return here + " is " + Shown(a) + ", the recording has " + Shown(b);
}

} // namespace

std::string FirstSaveDifference(const std::string& replayed, const std::string& recorded) {
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception, which the two tests below turn into messages.
    const Json a = Json::parse(replayed, nullptr, false);
    const Json b = Json::parse(recorded, nullptr, false);
    if (a.is_discarded())
        return "the replayed save is not JSON";
    if (b.is_discarded())
        return "the recording's save is not JSON";
    if (std::string d = Compare(a, b, ""); !d.empty())
        return d;
    // The same values written differently (number formats, blanks) still make another text.
    return replayed == recorded ? std::string{}
                                : "the save's text differs, though every field has the same value";
}
