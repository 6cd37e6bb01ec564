#pragma once
// Callback lists. Subscribing appends; unsubscribing removes the last entry with the same owner
// and tag; raising calls every entry in subscription order. While a raise is running, entries
// added are kept for the next raise and entries removed are not called any more.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args> class Event {
public:
    using Fn = std::function<void(Args...)>;

    void Subscribe(const void* owner, Fn fn, int tag = 0) {
        Entry e{owner, tag, std::move(fn), false};
        if (raising > 0)
            pending.push_back(std::move(e));
        else
            entries.push_back(std::move(e));
    }

    // Removes the last live entry subscribed with this owner and tag; false when there is none.
    bool Unsubscribe(const void* owner, int tag = 0) {
        for (std::size_t i = pending.size(); i-- > 0;) {
            if (pending[i].owner == owner && pending[i].tag == tag) {
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        for (std::size_t i = entries.size(); i-- > 0;) {
            Entry& e = entries[i];
            if (!e.removed && e.owner == owner && e.tag == tag) {
                if (raising > 0) {
                    e.removed = true;
                    dirty = true;
                } else {
                    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return true;
            }
        }
        return false;
    }

    // Removes every entry of owner (used when an object goes away).
    void UnsubscribeAll(const void* owner) {
        std::erase_if(pending, [owner](const Entry& e) { return e.owner == owner; });
        for (std::size_t i = entries.size(); i-- > 0;) {
            if (entries[i].owner != owner || entries[i].removed)
                continue;
            if (raising > 0) {
                entries[i].removed = true;
                dirty = true;
            } else {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }

    void Raise(Args... args) {
        ++raising;
        const std::size_t n = entries.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!entries[i].removed)
                entries[i].fn(args...);
        }
        if (--raising == 0)
            Settle();
    }

    std::size_t Count() const {
        std::size_t n = pending.size();
        for (const Entry& e : entries)
            n += e.removed ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        if (raising > 0) {
            for (Entry& e : entries)
                e.removed = true;
            dirty = true;
            pending.clear();
        } else {
            entries.clear();
            pending.clear();
        }
    }

private:
    struct Entry {
        const void* owner;
        int tag;
        Fn fn;
        bool removed;
    };
    void Settle() {
        if (dirty) {
            std::erase_if(entries, [](const Entry& e) { return e.removed; });
            dirty = false;
        }
        for (Entry& e : pending)
            entries.push_back(std::move(e));
        pending.clear();
    }

    std::vector<Entry> entries;
    std::vector<Entry> pending;
    int raising = 0;
    bool dirty = false;
};

} // namespace platform
