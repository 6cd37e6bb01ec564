/*
 * Screens a save text that comes from outside in three steps, cheapest first: its size, then
 * ReadSaveText, then the range of its values. FirstFault walks the record against the caps in the
 * configuration and reports one field, which ReadOutsideSave turns into the message for the
 * caller. The record is returned as read; nothing is corrected or clamped.
 */
#include "state/outside_save.h"

#include <charconv>
#include <cmath>

#include "state/database_store.h"

namespace {

// Gives the shortest text, so -5.0 shows as "-5" where std::to_string would show "-5.000000". The
// 32 bytes hold any double in this form.
std::string Number(double value) {
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
}

// Empty when value is a balance the game can hold: finite and not below zero.
std::string CheckBalance(const std::string& field, double value) {
    // Has to be tested apart from the sign: NaN < 0 is false, so NaN would pass the next test.
    if (!std::isfinite(value))
        return field + " must be a finite number, not " + Number(value);
    if (value < 0)
        return field + " must be 0 or more, not " + Number(value);
    return {};
}

std::string CheckCount(const std::string& field, long long value) {
    if (value < 0)
        return field + " must be 0 or more, not " + std::to_string(value);
    return {};
}

// Both ends are allowed: with maxLevel 10, levels 1 and 10 pass while 0 and 11 are refused.
std::string CheckLevel(const std::string& field, int level, int maxLevel) {
    if (level < 1 || level > maxLevel)
        return field + " must be from 1 to " + std::to_string(maxLevel) + ", not " + std::to_string(level);
    return {};
}

// The first field the game could not have written, or empty.
std::string FirstFault(const Database& d, const Configuration& c) {
    std::string fault;
    // Keeps the first fault and ignores later ones, so the order of the calls below decides which
    // field is named.
    auto check = [&fault](std::string found) {
        if (fault.empty())
            fault = std::move(found);
        return fault.empty();
    };
    check(CheckBalance("cash", d.cash));
    check(CheckCount("diamond", d.diamond));
    for (std::size_t i = 0; i < d.item.size(); ++i)
        check(CheckCount("item[" + std::to_string(i) + "].itemCount", d.item[i].itemCount));
    for (std::size_t i = 0; i < d.restaurant.size() && fault.empty(); ++i) {
        const Restaurant& r = d.restaurant[i];
        const std::string at = "restaurant[" + std::to_string(i) + "]";
        check(CheckBalance(at + ".idleCash", r.idleCash));
        check(CheckBalance(at + ".elevator.cash", r.elevator.cash));
        check(CheckLevel(at + ".elevator.level", r.elevator.level, c.elevator.maxLevel));
        check(CheckLevel(at + ".restaurant.level", r.restaurant.level, c.restaurant.maxLevel));
        // A negative maxFloor is raised to 0 before the cast; as a size_t, -1 would become a huge
        // limit that lets every floor count through.
        if (r.kitchen.size() > static_cast<std::size_t>(std::max(c.kitchen.maxFloor, 0)))
            check(at + ".kitchen has " + std::to_string(r.kitchen.size()) + " floors, more than the " +
                  std::to_string(c.kitchen.maxFloor) + " a kitchen can have");
        for (std::size_t k = 0; k < r.kitchen.size(); ++k) {
            const std::string floor = at + ".kitchen[" + std::to_string(k) + "]";
            check(CheckBalance(floor + ".cash", r.kitchen[k].cash));
            check(CheckLevel(floor + ".level", r.kitchen[k].level, c.kitchen.maxLevel));
        }
    }
    return fault;
}

} // namespace

std::optional<Database> ReadOutsideSave(const std::string& text, const Configuration& configuration,
                                        std::string* problem) {
    auto refuse = [problem](const std::string& why) -> std::optional<Database> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    // Measured before parsing, so an oversized text costs no parse. Exactly 4194304 bytes still
    // pass.
    if (text.size() > kMaxOutsideSaveBytes)
        return refuse("it holds " + std::to_string(text.size()) + " bytes, more than the " +
                      std::to_string(kMaxOutsideSaveBytes >> 20) + " MiB a save may have");
    std::string why;
    std::optional<Database> d = ReadSaveText(text, &why);
    if (!d)
        return refuse(why);
    // The fault is completed into one sentence, such as "diamond must be 0 or more, not -5, which
    // no game reaches".
    if (std::string fault = FirstFault(*d, configuration); !fault.empty())
        return refuse(fault + ", which no game reaches");
    return d;
}
