#pragma once
// A cache of things made for drawing (textures, text layouts), keyed by text or by a small
// record (K, ordered and hashed by H) that costs nothing to build. What has not been
// used for a while goes, so labels that change every frame do not pile up; over the byte budget
// the least recently used go first. Pointers from Find and Insert stay valid until EndFrame.
#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <class V, class K = std::string, class H = std::hash<K>> class FrameCache {
public:
    FrameCache(std::size_t maxBytes, std::uint64_t idleFrames) : maxBytes(maxBytes), idleFrames(idleFrames) {}

    V* Find(const K& key) {
        auto it = entries.find(key);
        if (it == entries.end())
            return nullptr;
        it->second.lastUsed = frame;
        return &it->second.value;
    }

    V* Insert(K key, V value, std::size_t bytes) {
        auto it = entries.find(key);
        if (it != entries.end()) {
            totalBytes -= it->second.bytes;
            it->second = Entry{std::move(value), bytes, frame};
        } else {
            it = entries.emplace(std::move(key), Entry{std::move(value), bytes, frame}).first;
        }
        totalBytes += bytes;
        return &it->second.value;
    }

    // Ends a frame: drops what sat unused too long, then trims to the budget.
    void EndFrame() {
        ++frame;
        if (frame % 30 != 0 && totalBytes <= maxBytes)
            return;
        std::erase_if(entries, [this](const auto& kv) { return frame - kv.second.lastUsed > idleFrames; });
        RecountBytes();
        if (totalBytes <= maxBytes)
            return;
        std::vector<std::pair<std::uint64_t, const K*>> byAge;
        byAge.reserve(entries.size());
        for (const auto& [k, e] : entries)
            byAge.emplace_back(e.lastUsed, &k);
        std::sort(byAge.begin(), byAge.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : *a.second < *b.second;
        });
        std::vector<K> drop;
        std::size_t bytes = totalBytes;
        for (const auto& [used, key] : byAge) {
            if (bytes <= maxBytes || used + 1 >= frame)
                break; // what the last frame drew stays
            bytes -= entries.at(*key).bytes;
            drop.push_back(*key);
        }
        for (const K& k : drop)
            entries.erase(k);
        RecountBytes();
    }

    void Clear() {
        entries.clear();
        totalBytes = 0;
    }
    std::size_t Count() const { return entries.size(); }
    std::size_t Bytes() const { return totalBytes; }

private:
    struct Entry {
        V value;
        std::size_t bytes;
        std::uint64_t lastUsed;
    };
    void RecountBytes() {
        totalBytes = 0;
        for (const auto& [k, e] : entries)
            totalBytes += e.bytes;
    }
    std::unordered_map<K, Entry, H> entries;
    std::size_t maxBytes;
    std::uint64_t idleFrames;
    std::uint64_t frame = 0;
    std::size_t totalBytes = 0;
};

} // namespace platform
