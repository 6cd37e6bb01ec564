#pragma once
// Free-form JSON members of an answer ("tag", "extra_params"): each value is kept as its compact
// JSON text, in the order the server sent them, so any value survives a read and a write.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NetWork {

struct JsonObject {
    std::vector<std::pair<std::string, std::string>> members; // name, value as JSON text

    // The JSON text of the member, or null.
    const std::string* Find(std::string_view name) const {
        for (const auto& [key, value] : members)
            if (key == name)
                return &value;
        return nullptr;
    }
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    bool operator==(const JsonObject&) const = default;
};

// A JSON object read into typed values with its member order kept.
template <class V> using OrderedMap = std::vector<std::pair<std::string, V>>;

} // namespace NetWork
