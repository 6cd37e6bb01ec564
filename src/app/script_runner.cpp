/*
 * Turns script text into a flat list of commands and carries out those that finish at once.
 * ParseScript checks the arguments line by line and stops at the first bad one, so
 * RunScriptCommand can rely on numbers being in range and on path, text and count holding what
 * their verb needs. Blocks are not nested in the list: a repeat and its end point at each other by
 * index. Both functions report errors as name:line: reason, with the line number kept in the
 * command.
 */
#include "app/script_runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/checkout_script.h"
#include "app/recording_header.h"
#include "app/save_difference.h"
#include "app/session_http.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/services.h"
#include "platform/ui.h"

namespace {

// Counts a carriage return as a blank, so a script with Windows line ends parses like any other. A
// string of blanks alone comes back empty.
std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The longest wait or absence a script may ask for: over three years.
constexpr double kMostSeconds = 1e8;

// The number must take up the whole string: for "1.5s" the end pointer stops at the s and the
// value is refused. An empty string needs its own test, since strtod then leaves the pointer on
// the closing zero as if all had been read. The range test also turns away infinity and NaN,
// because a comparison with NaN is false. out is written even when the result is false.
bool ParseSeconds(const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    return !v.empty() && *end == '\0' && out >= 0 && out <= kMostSeconds;
}

} // namespace

// Appends to out and returns false at the first bad line; the commands read before it stay in out,
// so a caller must not run them after a failure.
bool ParseScript(const std::string& source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error) {
    // An editor's byte-order mark is no command.
    const bool marked = source.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream in(marked ? source.substr(3) : source);
    std::string raw;
    int lineNo = 0;
    // Indices and not pointers, because out moves its elements when it grows.
    std::vector<std::size_t> open; // the repeats not yet ended, innermost last
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        // The line is already trimmed, so an indented # also starts a comment. Skipped lines have
        // been counted, which keeps the numbers in messages equal to an editor's.
        if (line.empty() || line[0] == '#')
            continue;
        ScriptCommand cmd;
        cmd.line = lineNo;
        // Blanks or tabs part a command from its argument.
        std::size_t sp = line.find_first_of(" \t");
        cmd.verb = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? std::string{} : Trim(line.substr(sp + 1));
        // Returns false so that a bad line can be reported and left in one return statement.
        auto fail = [&](const std::string& why) {
            error = name + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (cmd.verb == "scroll") {
            // The path ends at the first blank, so a scene path with a blank in it cannot be used
            // here, nor in the other commands that take something after the path.
            std::size_t sp2 = rest.find_first_of(" \t");
            char* end = nullptr;
            std::string amount = sp2 == std::string::npos ? std::string{} : Trim(rest.substr(sp2 + 1));
            cmd.pixels = std::strtod(amount.c_str(), &end);
            // An amount such as "nan" passes strtod and would also pass the size test, so it takes
            // isfinite to refuse it. "-120.5" is fine and scrolls up.
            if (rest.empty() || amount.empty() || *end != '\0' || !std::isfinite(cmd.pixels) ||
                std::fabs(cmd.pixels) > 1e6)
                return fail("scroll needs a scene path and a number of pixels");
            cmd.path = rest.substr(0, sp2);
        } else if (cmd.verb == "wait-for") {
            std::size_t sp2 = rest.find_first_of(" \t");
            const std::string amount = sp2 == std::string::npos ? std::string{} : Trim(rest.substr(sp2 + 1));
            // Unlike wait, 0 is refused: the object would get no frames in which to show.
            if (rest.empty() || !ParseSeconds(amount, cmd.seconds) || cmd.seconds <= 0)
                return fail("wait-for needs a scene path and a number of seconds above 0");
            cmd.path = rest.substr(0, sp2);
        } else if (cmd.verb == "repeat") {
            std::istringstream words(rest);
            std::string count, until;
            // Words that are not there leave their strings empty: "repeat 3" gives only the count,
            // "repeat 3 until A/B" fills all three.
            words >> count >> until >> cmd.path;
            char* end = nullptr;
            const long n = std::strtol(count.c_str(), &end, 10);
            std::string extra;
            // A number too large for long is capped by strtol and so still falls outside the
            // range. The read of extra comes last and succeeds only when a word is left over after
            // the path.
            if (count.empty() || *end != '\0' || n < 1 || n > 100000 ||
                (!until.empty() && until != "until") || (until == "until" && cmd.path.empty()) ||
                (words >> extra))
                return fail("repeat needs a number of passes from 1 to 100000, optionally followed by "
                            "until and a scene path");
            cmd.count = static_cast<int>(n);
            // The index this repeat will have, as it is pushed only at the bottom of the loop.
            open.push_back(out.size());
        } else if (cmd.verb == "end") {
            if (!rest.empty())
                return fail("end takes nothing");
            if (open.empty())
                return fail("end without a repeat");
            // Links the pair both ways. With a repeat at index 2, a tap at 3 and this end at 4,
            // the end's match becomes 2 and the repeat's becomes 4. Taking the innermost open
            // repeat is what makes nested blocks pair up correctly.
            cmd.match = open.back();
            out[open.back()].match = out.size();
            open.pop_back();
        } else if (cmd.verb == "tap" || cmd.verb == "locate" || cmd.verb == "print" || cmd.verb == "shot" ||
                   cmd.verb == "expect-visible" || cmd.verb == "expect-hidden") {
            if (rest.empty())
                return fail(cmd.verb + " needs a " + (cmd.verb == "shot" ? "file" : "scene path"));
            // The whole rest of the line is the path, so these commands, unlike scroll or type,
            // accept blanks within it.
            cmd.path = rest;
        } else if (cmd.verb == "type") {
            std::size_t sp2 = rest.find_first_of(" \t");
            if (rest.empty() || sp2 == std::string::npos)
                return fail("type needs a scene path and a text");
            cmd.path = rest.substr(0, sp2);
            // Blanks inside the text are kept, those around it are not. The rest was trimmed, so
            // something other than a blank surely follows the path and the search cannot come back
            // empty-handed.
            cmd.text = rest.substr(rest.find_first_not_of(" \t", sp2));
        } else if (cmd.verb == "web-click" || cmd.verb == "web-locate") {
            if (rest.empty())
                return fail(cmd.verb + " needs a CSS selector");
            cmd.text = rest;
        } else if (cmd.verb == "web-type") {
            if (rest.empty())
                return fail("web-type needs a text");
            cmd.text = rest;
        } else if (cmd.verb == "web-url") {
            if (!rest.empty())
                return fail("web-url takes nothing");
        } else if (cmd.verb == "wait" || cmd.verb == "away" || cmd.verb == "web-wait") {
            if (!ParseSeconds(rest, cmd.seconds))
                return fail(cmd.verb + " needs a number of seconds from 0 to 100000000, not \"" + rest +
                            "\"");
        } else if (cmd.verb == "quit") {
            if (!rest.empty())
                return fail("quit takes nothing");
        } else if (cmd.verb == "recorded") {
            // Looking at the last command is enough: each recorded line before it passed the same
            // test, so nothing else can stand further up.
            if (!out.empty() && out.back().verb != "recorded")
                return fail("recorded lines make the head of a recording: they come before every command");
            const std::size_t sp2 = rest.find_first_of(" \t");
            cmd.path = rest.substr(0, sp2);
            cmd.text = sp2 == std::string::npos ? std::string{} : Trim(rest.substr(sp2 + 1));
            std::string why;
            if (!CheckHeaderLine(cmd.path, cmd.text, why))
                return fail(why);
        } else if (cmd.verb == "expect-save") {
            const std::size_t sp2 = rest.find_first_of(" \t");
            cmd.path = rest.substr(0, sp2);
            cmd.text = sp2 == std::string::npos ? std::string{} : Trim(rest.substr(sp2 + 1));
            std::string why;
            if (cmd.path != "new" && !CheckHeaderLine("save", cmd.path, why))
                return fail("expect-save needs a digest sha256:<64 hex digits> (or new), not \"" + cmd.path +
                            "\"");
            // The text is only there to name the differing field later. Checking it against the
            // digest now makes sure that such a report compares with the save the digest stands
            // for.
            if (!cmd.text.empty() && Sha256Digest(cmd.text) != cmd.path)
                return fail("expect-save: the save after the digest does not have that digest");
        } else if (cmd.verb == "answer") {
            const std::size_t sp2 = rest.find_first_of(" \t");
            cmd.path = rest.substr(0, sp2);
            cmd.text = sp2 == std::string::npos ? std::string{} : Trim(rest.substr(sp2 + 1));
            platform::HttpResponse response;
            std::string why;
            // At most 18 digits always fit in 64 bits, so the std::stoull in RunScriptCommand can
            // neither overflow nor meet a stray character.
            if (cmd.path.empty() || cmd.path.find_first_not_of("0123456789") != std::string::npos ||
                cmd.path.size() > 18 || cmd.path == "0")
                return fail("answer needs the number of the request it answers, from 1");
            // Parsed only as a check: the response is dropped and the text is what the host gets
            // later. A damaged answer thus stops the script at loading and not in the middle of a
            // replay.
            if (!ParseAnswer(cmd.text, response, why))
                return fail(why);
        } else if (cmd.verb == "fill-card") {
            std::istringstream words(rest);
            std::string count, extra;
            words >> cmd.path >> count;
            char* end = nullptr;
            const long n = std::strtol(count.c_str(), &end, 10);
            if (cmd.path.empty() || count.empty() || *end != '\0' || n < 0 || n > 10000 || (words >> extra))
                return fail("fill-card needs a scene path and the number of characters typed there");
            cmd.count = static_cast<int>(n);
        } else {
            return fail("unknown command \"" + cmd.verb + "\"");
        }
        out.push_back(std::move(cmd));
    }
    if (!open.empty()) {
        error = name + ":" + std::to_string(out[open.back()].line) + ": repeat without an end";
        return false;
    }
    return true;
}

// x and y are copies, so the host's conversion to window pixels does not reach the caller.
// Rounding comes after it, to the nearest whole pixel: 10.6 prints as 11.
std::string LocateLine(const ScriptHost& host, const std::string& verb, const std::string& what, float x,
                       float y) {
    if (host.toWindow)
        host.toWindow(x, y);
    return verb + " " + what + " " + std::to_string(static_cast<int>(std::lround(x))) + " " +
           std::to_string(static_cast<int>(std::lround(y)));
}

// An object that does not exist counts as not shown, so a caller can keep asking for one that is
// yet to be created.
bool ShownAtPath(platform::Engine& engine, const std::string& path) {
    platform::GameObject* o = engine.Find(path);
    return o && o->ActiveInHierarchy();
}

// A verb without a branch here, such as recorded, does nothing and succeeds. quitNow is only ever
// set, never cleared, so the caller must start it at false. The host's away, shot and quit must be
// set if the script uses them; storedSave, answer and fillCard may be left empty.
bool RunScriptCommand(const ScriptCommand& cmd, platform::Engine& engine, ScriptHost& host,
                      const std::string& name, std::string& error, bool& quitNow) {
    using namespace platform;
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(cmd.line) + ": " + why;
        return false;
    };
    std::string why;
    if (cmd.verb == "tap") {
        if (!TapButtonAsPlayer(engine, cmd.path, &why))
            return fail(why);
    } else if (cmd.verb == "scroll") {
        if (!ScrollViewAtPath(engine, cmd.path, static_cast<float>(cmd.pixels), &why))
            return fail(why);
    } else if (cmd.verb == "type") {
        if (!TypeIntoFieldAtPath(engine, cmd.path, cmd.text, &why))
            return fail(why);
    } else if (cmd.verb == "print") {
        GameObject* o = engine.Find(cmd.path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        if (!t)
            return fail("no label at " + cmd.path);
        // One line per print: a label's own line breaks are shown as \n.
        std::string line;
        for (char c : t->text) {
            if (c == '\n')
                line += "\\n";
            else if (c != '\r')
                line += c;
        }
        std::printf("%s\n", line.c_str());
        // Output to a pipe is buffered in blocks; flushing lets a program that reads along see the
        // line while the game is still running.
        std::fflush(stdout);
    } else if (cmd.verb == "expect-visible" || cmd.verb == "expect-hidden") {
        GameObject* o = engine.Find(cmd.path);
        // A missing object fails expect-hidden too, otherwise a misspelt path would pass as
        // hidden.
        if (!o)
            return fail("no object at " + cmd.path);
        const bool shown = o->ActiveInHierarchy();
        if (cmd.verb == "expect-visible" && !shown)
            return fail(cmd.path + " is hidden");
        if (cmd.verb == "expect-hidden" && shown)
            return fail(cmd.path + " is shown");
    } else if (cmd.verb == "web-type") {
        if (!TypeIntoCheckout(GetServices().webViews, cmd.text, why))
            return fail("web-type: " + why);
    } else if (cmd.verb == "web-url") {
        // The whole address as the page has it: this is the player's own screen.
        std::string url;
        if (!CheckoutUrl(GetServices().webViews, url, why))
            return fail("web-url: " + why);
        std::printf("%s\n", url.c_str());
        std::fflush(stdout);
    } else if (cmd.verb == "away") {
        host.away(cmd.seconds);
    } else if (cmd.verb == "shot") {
        if (!host.shot(cmd.path))
            return fail("could not write " + cmd.path);
    } else if (cmd.verb == "quit") {
        host.quit();
        quitNow = true;
    } else if (cmd.verb == "expect-save") {
        const std::optional<std::string> stored = host.storedSave ? host.storedSave() : std::nullopt;
        const std::string digest = SaveDigest(stored);
        // The digest alone decides. What follows only picks the most telling message, and the
        // field by field comparison needs the recorded text on the line.
        if (digest == cmd.path)
            return true;
        if (!stored)
            return fail("expect-save: there is no save, the recording has one");
        if (cmd.path == "new")
            return fail("expect-save: there is a save, the recording has none");
        if (cmd.text.empty())
            return fail("expect-save: the save's digest is " + digest + ", not " + cmd.path);
        return fail("expect-save: the replayed save differs: " + FirstSaveDifference(*stored, cmd.text));
    } else if (cmd.verb == "answer") {
        if (!host.answer || !host.answer(std::stoull(cmd.path), cmd.text))
            return fail("answer: only a recording's replay takes the network's answers from the script");
    } else if (cmd.verb == "fill-card") {
        // No function and no value are treated alike: there is no card to type. The recorded count
        // serves the message only and is not compared with the length of what is typed.
        const std::optional<std::string> card = host.fillCard ? host.fillCard(cmd.path) : std::nullopt;
        if (!card)
            return fail("fill-card: the recording holds no card data (the player typed " +
                        std::to_string(cmd.count) + " characters at " + cmd.path +
                        "); replay with --fill-card");
        if (!TypeIntoFieldAtPath(engine, cmd.path, *card, &why))
            return fail(why);
    }
    return true;
}
