/*
 * Turns the command line of a balance run into a BalanceOptions, or into one error message.
 * ParseBalanceOptions walks the arguments once; two small lambdas take an option's value and check
 * its range through ReadNumber, and the first mistake ends the walk with an empty result. An
 * option given twice keeps its last value. StrategyName and RunName go the other way, from options
 * back to text.
 */
#include "balance/balance_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// A whole week of game time is already more than a balance question needs, and takes minutes.
constexpr double kMostHours = 168;

// Accepts text only when strtod uses it to the end: "10x" is refused, "1e2" is 100. Both bounds
// are inclusive, and out keeps its old value on failure.
bool ReadNumber(const std::string& text, double low, double high, double& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod sets errno but does not clear it, so an old ERANGE would refuse a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v) || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

const char* StrategyName(BalanceStrategy strategy) {
    switch (strategy) {
    case BalanceStrategy::Greedy:
        return "greedy";
    case BalanceStrategy::Idle:
        return "idle";
    case BalanceStrategy::Active:
        // Active leaves the switch for the return below it, which also gives every path a result.
        break;
    }
    return "active";
}

std::string RunName(const BalanceOptions& options) {
    return std::string(StrategyName(options.strategy)) + (options.ads ? "-ads" : "");
}

const char* BalanceUsage() {
    return "usage: kt-balance [--strategy active|greedy|idle] [--ads] [--hours H] [--content DIR] [--out "
           "DIR]\n"
           "                  [--seed N] [--sample S] [--play-minutes M] [--away-minutes M]\n"
           "                  [--script-out FILE] [--script-minutes M] [--no-progress] [--help]\n"
           "Plays the game headless with a strategy and writes timeline.csv, milestones.md and the\n"
           "plots (cash.png, floors.png, waits.png) into --out (default balance-<strategy>[-ads]).\n";
}

std::optional<BalanceOptions> ParseBalanceOptions(const std::vector<std::string>& args, std::string& error) {
    BalanceOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // Only a double dash marks the next argument as an option. "--out --ads" lacks its
            // value, while "--hours -5" passes here and is refused by the range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Moves the loop past the value. The reference a still names the option afterwards, so
            // later messages can use it.
            out = args[++i];
            return true;
        };
        auto number = [&](double low, double high, double& out, const char* what) {
            std::string v;
            if (!value(v))
                return false;
            if (!ReadNumber(v, low, high, out)) {
                error = a + " needs " + what + ", not \"" + v + "\"";
                return false;
            }
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still ends in an
            // error.
            o.help = true;
        } else if (a == "--ads") {
            o.ads = true;
        } else if (a == "--no-progress") {
            o.progress = false;
        } else if (a == "--strategy") {
            std::string v;
            if (!value(v))
                return std::nullopt;
            if (v == "active")
                o.strategy = BalanceStrategy::Active;
            else if (v == "greedy")
                o.strategy = BalanceStrategy::Greedy;
            else if (v == "idle")
                o.strategy = BalanceStrategy::Idle;
            else {
                error = "--strategy is active, greedy or idle, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--hours") {
            if (!number(0, kMostHours, o.hours, "a number of hours above 0 and at most 168"))
                return std::nullopt;
            // The range check lets its lower bound in, so 0 is turned away here. By now i stands
            // on the value, and args[i] is the text as typed.
            if (!(o.hours > 0)) {
                error = "--hours needs a number of hours above 0 and at most 168, not \"" + args[i] + "\"";
                return std::nullopt;
            }
        } else if (a == "--script-out") {
            if (!value(o.scriptOut))
                return std::nullopt;
        } else if (a == "--script-minutes") {
            if (!number(1, 240, o.scriptMinutes, "a number of minutes from 1 to 240"))
                return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir))
                return std::nullopt;
        } else if (a == "--out") {
            if (!value(o.outDir))
                return std::nullopt;
        } else if (a == "--seed") {
            double s = 0;
            if (!number(0, 2147483647, s, "a whole number from 0 to 2147483647"))
                return std::nullopt;
            // The seed is read as a double, which holds every whole number in this range exactly:
            // "1e3" gives 1000, "2.5" is refused. The range also keeps the cast below within a
            // 32-bit int.
            if (s != std::floor(s)) {
                error = "--seed needs a whole number from 0 to 2147483647, not \"" + args[i] + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<int>(s);
        } else if (a == "--sample") {
            if (!number(1, 3600, o.sampleSeconds, "a number of seconds from 1 to 3600"))
                return std::nullopt;
        } else if (a == "--play-minutes") {
            if (!number(0.5, 1440, o.playMinutes, "a number of minutes from 0.5 to 1440"))
                return std::nullopt;
        } else if (a == "--away-minutes") {
            // 0 is allowed: the idle player then takes no absences, as it leaves only when
            // awayMinutes is above 0.
            if (!number(0, 1440, o.awayMinutes, "a number of minutes from 0 to 1440"))
                return std::nullopt;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}
