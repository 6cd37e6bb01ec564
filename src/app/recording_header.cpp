/*
 * Turns the head of a recording into `recorded` lines and back, and computes the digests that go
 * into it. HeaderLines writes the lines, CheckHeaderLine judges one key and value, and HeaderOf
 * collects the values from parsed commands without judging them again, so the text must have
 * passed the check before. Saves and content go through the same Sha256Digest, whose "sha256:"
 * prefix IsDigest asks for.
 */
#include "app/recording_header.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/script_runner.h"
#include "foundation/crypto/digest.h"
#include "platform/datetime.h"

namespace {

// The prefix "sha256:" is 7 characters long, so only a text of 71 characters can pass. Capital hex
// digits are refused, which leaves each digest a single spelling.
bool IsDigest(const std::string& v) {
    if (v.size() != 7 + 64 || v.compare(0, 7, "sha256:") != 0)
        return false;
    // The cast matters: a negative char passed to isxdigit or isupper is undefined behaviour.
    for (std::size_t i = 7; i < v.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(v[i])) ||
            std::isupper(static_cast<unsigned char>(v[i])))
            return false;
    return true;
}

// Digits only, since strtoull itself would also take blanks and a sign. The limit of ten digits
// rules out overflow in strtoull, and the comparison settles the rest: 4294967295 passes,
// 4294967296 does not.
bool IsSeed(const std::string& v) {
    if (v.empty() || v.size() > 10 || v.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::strtoull(v.c_str(), nullptr, 10) <= 0xFFFFFFFFull;
}

} // namespace

std::vector<std::string> HeaderLines(const RecordingHeader& h) {
    std::vector<std::string> lines = {
        "recorded version " + h.version,
        "recorded content " + h.content,
        "recorded start-time " + h.startTime,
        "recorded seed " + std::to_string(h.seed),
        "recorded save " + h.save,
        "recorded ledger " + h.ledger,
    };
    // One line for each setting, in the order the header holds them. The cards line below is
    // written only when the flag is set, so its absence reads back as false.
    for (const auto& [key, value] : h.settings)
        lines.push_back("recorded setting " + key + " " + value);
    if (h.cardsCounted)
        lines.push_back("recorded cards counted");
    return lines;
}

// The result is simply whether why is still empty, and why is written only on failure. The caller
// must therefore pass an empty why, or a good line counts as bad.
bool CheckHeaderLine(const std::string& key, const std::string& value, std::string& why) {
    if (key == "version") {
        if (value.empty())
            why = "recorded version needs the game's version";
    } else if (key == "content") {
        if (!IsDigest(value))
            why = "recorded content needs a digest sha256:<64 hex digits>, not \"" + value + "\"";
    } else if (key == "start-time") {
        // ParseDateTime judges the date, while FixedTimeZone comes back empty unless the text has
        // its full length with a sign before the offset.
        if (!platform::ParseDateTime(value) || FixedTimeZone(value).empty())
            why = "recorded start-time needs \"YYYY-MM-DD HH:MM:SS +HHMM\", not \"" + value + "\"";
    } else if (key == "seed") {
        if (!IsSeed(value))
            why = "recorded seed needs a number from 0 to 4294967295, not \"" + value + "\"";
    } else if (key == "save") {
        if (value != "new" && !IsDigest(value))
            why = "recorded save needs new or a digest sha256:<64 hex digits>, not \"" + value + "\"";
    } else if (key == "ledger") {
        if (value != "new" && !IsDigest(value))
            why = "recorded ledger needs new or a digest sha256:<64 hex digits>, not \"" + value + "\"";
    } else if (key == "setting") {
        // Splits at the first blank: "FrameRate 60" gives the name "FrameRate" and v "60". Without
        // a blank the whole value is the name and v is empty, which the test below refuses.
        const std::size_t sp = value.find(' ');
        const std::string name = value.substr(0, sp), v = sp == std::string::npos ? "" : value.substr(sp + 1);
        bool known = false;
        for (const char* k : kSettingKeys)
            known = known || name == k;
        char* end = nullptr;
        // end stops at the first character that is not part of the number, so "60x" fails on the
        // x. An empty v needs its own test because end then points at the terminator, just as
        // after a good number.
        std::strtoll(v.c_str(), &end, 10);
        if (!known || (v != "none" && (v.empty() || *end != '\0')))
            why = "recorded setting needs one of the game's settings and a number (or none), not \"" + value +
                  "\"";
    } else if (key == "cards") {
        if (value != "counted")
            why = "recorded cards can only be counted";
    } else {
        why = "recorded knows version, content, start-time, seed, save, ledger, setting and cards, not \"" +
              key + "\"";
    }
    return why.empty();
}

// Reads only the unbroken run of `recorded` commands at the front. A key given twice keeps its
// last value, except that settings add up, and a key left out keeps the struct's default, such as
// "new" for the ledger.
std::optional<RecordingHeader> HeaderOf(const std::vector<ScriptCommand>& commands) {
    RecordingHeader h;
    bool any = false;
    for (const ScriptCommand& c : commands) {
        if (c.verb != "recorded")
            break;
        any = true;
        // The setting branch counts on the blank CheckHeaderLine requires: "FrameRate 60" becomes
        // the pair "FrameRate" and "60".
        if (c.path == "version")
            h.version = c.text;
        else if (c.path == "content")
            h.content = c.text;
        else if (c.path == "start-time")
            h.startTime = c.text;
        else if (c.path == "seed")
            h.seed = static_cast<std::uint32_t>(std::strtoull(c.text.c_str(), nullptr, 10));
        else if (c.path == "save")
            h.save = c.text;
        else if (c.path == "ledger")
            h.ledger = c.text;
        else if (c.path == "setting")
            h.settings.emplace_back(c.text.substr(0, c.text.find(' ')), c.text.substr(c.text.find(' ') + 1));
        else if (c.path == "cards")
            h.cardsCounted = true;
    }
    if (!any)
        return std::nullopt;
    return h;
}

std::string Sha256Digest(const std::string& text) {
    return "sha256:" + Digest::Sha256(text);
}

std::string ContentDigest(const std::string& contentDir, std::string& why) {
    std::string all;
    for (const char* name : {"configuration.json", "settings.json", "shop.json"}) {
        // Binary mode keeps line ends as they are on disk, so the digest covers the exact bytes.
        std::ifstream in(contentDir + "/" + name, std::ios::binary);
        if (!in) {
            why = "cannot read " + contentDir + "/" + name;
            return {};
        }
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string text = bytes.str();
        // Name and length go in front of the bytes, so text moved from one file to the next
        // changes the digest. A settings.json holding {} adds "settings.json", a newline, "2", a
        // newline and "{}". The fixed order of the names is part of the result too.
        all += std::string(name) + "\n" + std::to_string(text.size()) + "\n" + text;
    }
    return Sha256Digest(all);
}

// Only an absent save is "new"; a stored but empty text still gets a digest.
std::string SaveDigest(const std::optional<std::string>& storedSave) {
    return storedSave ? Sha256Digest(*storedSave) : "new";
}

std::string FixedTimeZone(const std::string& startTime) {
    // "YYYY-MM-DD HH:MM:SS +HHMM"
    if (startTime.size() != 25 || (startTime[20] != '+' && startTime[20] != '-'))
        return {};
    // The sign sits at index 20, the hours at 21 and the minutes at 23. An offset of -0530 gives
    // "<-0530>+05:30": the name in brackets keeps the sign as written, the offset after it is
    // turned round.
    const std::string hh = startTime.substr(21, 2), mm = startTime.substr(23, 2);
    // POSIX counts the other way round: "<+0200>-02:00" is two hours east of UTC.
    return "<" + startTime.substr(20) + ">" + (startTime[20] == '+' ? "-" : "+") + hh + ":" + mm;
}
