#pragma once
// The payment centre's replay guard in memory: the nonces seen in the last window, each with when
// it was seen, and their order of arrival for the clean-up. A check is a hash look-up under a lock
// held for well under a microsecond, so many workers checking at once do not queue behind each
// other, and it costs the same with 100k nonces held as with ten.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

class NonceGuard {
public:
    // Expired nonces removed by one check at most, so no single request pays for a backlog; each
    // check removes more than it adds, so the backlog goes.
    explicit NonceGuard(std::size_t purgeBatch) : purgeBatch(purgeBatch) {}

    // True when nonce was seen in the last windowSeconds; otherwise remembers it at now and
    // returns false. A nonce whose time is up counts as unseen even before the clean-up reaches it.
    bool Seen(const std::string& nonce, std::int64_t now, std::int64_t windowSeconds);
    // Remembers nonce as seen at seenAt (for nonces kept in a file by an earlier run).
    void Remember(const std::string& nonce, std::int64_t seenAt);
    // Nonces remembered right now, expired ones not yet cleaned up included.
    std::size_t Count() const;

private:
    void Purge(std::int64_t expired);

    const std::size_t purgeBatch;
    mutable std::mutex mutex;
    std::unordered_map<std::string, std::int64_t> seen;
    // In order of arrival; an entry whose nonce was seen again later is passed over.
    std::deque<std::pair<std::int64_t, std::string>> arrivals;
};
