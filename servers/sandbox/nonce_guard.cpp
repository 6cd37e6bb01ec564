#include "nonce_guard.h"

bool NonceGuard::Seen(const std::string& nonce, std::int64_t now, std::int64_t windowSeconds) {
    const std::int64_t expired = now - windowSeconds;
    std::lock_guard lock(mutex);
    Purge(expired);
    auto [it, added] = seen.try_emplace(nonce, now);
    if (!added) {
        if (it->second > expired)
            return true;
        it->second = now; // renewed: guarded again from this use
    }
    arrivals.emplace_back(now, nonce);
    return false;
}

void NonceGuard::Remember(const std::string& nonce, std::int64_t seenAt) {
    std::lock_guard lock(mutex);
    auto [it, added] = seen.try_emplace(nonce, seenAt);
    if (!added && it->second >= seenAt)
        return;
    it->second = seenAt;
    arrivals.emplace_back(seenAt, nonce);
}

std::size_t NonceGuard::Count() const {
    std::lock_guard lock(mutex);
    return seen.size();
}

void NonceGuard::Purge(std::int64_t expired) {
    std::size_t removed = 0;
    // Arrivals come in time order as long as the clock only goes forward; one set back merely
    // delays the clean-up of what came after it.
    while (removed < purgeBatch && !arrivals.empty() && arrivals.front().first <= expired) {
        auto it = seen.find(arrivals.front().second);
        if (it != seen.end() && it->second == arrivals.front().first) {
            seen.erase(it);
            ++removed;
        }
        arrivals.pop_front();
    }
}
