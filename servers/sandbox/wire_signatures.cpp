/*
 * Rebuilds, from a parsed request, the text its sender signed, and digests it for comparison with
 * the signature that arrived. Both servers' texts take their parameter order from SortedParams,
 * then differ in how a pair is written, while the envelope has a fixed order and needs no sort.
 * Nothing is kept between calls, and the secret goes in last.
 */
#include "wire_signatures.h"

#include <algorithm>
#include <cctype>

#include "foundation/crypto/base64.h"
#include "foundation/crypto/digest.h"

namespace {

// The pointers lead into req.params, so the result holds only while req lives and its list is
// unchanged.
std::vector<const WireParam*> SortedParams(const WireRequest& req) {
    std::vector<const WireParam*> sorted;
    sorted.reserve(req.params.size());
    for (const auto& p : req.params)
        sorted.push_back(&p);
    // A stable sort keeps repeated keys in arrival order; swapping two of them would change the
    // digest.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const WireParam* a, const WireParam* b) { return a->key < b->key; });
    return sorted;
}

std::string Lower(std::string text) {
    // Without the unsigned char cast, a byte above 127 could reach tolower as a negative number,
    // which is undefined.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string GameServerSignedText(const WireRequest& req, std::string_view authKey) {
    std::string text;
    bool first = true;
    for (const WireParam* p : SortedParams(req)) {
        // Skipped before the separator is written, so leaving it out adds no stray "&": b=2,
        // file=x, a=1 gives "a=1&b=2" and then the key.
        if (p->key == "file")
            continue;
        if (!first)
            text += '&';
        first = false;
        text += p->key;
        text += '=';
        bool picture = req.isGet && p->key.find("picture") != std::string::npos;
        text += picture ? p->raw : p->value;
    }
    text += authKey;
    return text;
}

std::string GameServerSignature(const WireRequest& req, std::string_view authKey) {
    return Lower(Digest::Hash(GameServerSignedText(req, authKey)));
}

std::string EnvelopeSignature(std::string_view encrypted, std::string_view timestamp,
                              std::string_view authKey) {
    std::string text = "encrypted=";
    text += encrypted;
    text += "&timestamp=";
    text += timestamp;
    text += authKey;
    return Lower(Digest::Hash(text));
}

std::string PayCenterSignedText(const WireRequest& req, std::string_view appSecret) {
    std::string text;
    for (const WireParam* p : SortedParams(req)) {
        // Each pair ends in "&", the last one too: a=1 alone gives "YQ==MQ==&" and then the
        // secret.
        text += Base64Encode(p->key);
        text += Base64Encode(p->value);
        text += '&';
    }
    text += appSecret;
    return text;
}

std::string PayCenterSignature(const WireRequest& req, std::string_view appSecret) {
    return Digest::GetMD5x2(PayCenterSignedText(req, appSecret));
}

bool SameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of every position instead of leaving at the first mismatch; only
    // the length check returns early.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
