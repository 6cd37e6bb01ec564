/*
 * Turns the JSON text of the balance file into a Configuration, checks it against the balance
 * rules, and writes a record back as JSON. Loading reads the file into a string and parses it;
 * parsing fills the record through the Fields lists and then validates it, so a caller gets either
 * a record that passed the rules or a ConfigError. The validators share one Rules object, which
 * carries the file name for messages and throws at the first fault. Their order matters, because
 * later checks divide by or index into values that earlier ones have checked.
 */
#include "state/configuration_loader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include "state/record_json.h"

// The field lists, in file order.

template <class V> static void Fields(V& v, Configuration::General& r) {
    // The validators spell these keys again in their field paths, such as general.dataName, so a
    // renamed key must be changed there too.
    v("dataName", r.dataName);
    v("startCash", r.startCash);
    v("startDiamond", r.startDiamond);
    v("idleCashRate", r.idleCashRate);
    v("minOfflineTime", r.minOfflineTime);
    v("maxOfflineTime", r.maxOfflineTime);
    v("baseInstantCoin", r.baseInstantCoin);
    v("instantCoinTime", r.instantCoinTime);
}

template <class V> static void Fields(V& v, Configuration::Boost& r) {
    v("boostIncomeDuration", r.boostIncomeDuration);
    v("boostIncomeEffective", r.boostIncomeEffective);
    v("boostIncomeMaxDuration", r.boostIncomeMaxDuration);
    v("onlineBoostEffective", r.onlineBoostEffective);
    v("offlineBoostEffective", r.offlineBoostEffective);
}

// One row type serves the bonus arrays of the kitchen, the elevator and the restaurant;
// Rules::Milestones checks all three.
template <class V> static void Fields(V& v, Configuration::NextBonusLevel& r) {
    v("level", r.level);
    v("superCash", r.superCash);
}

template <class V> static void Fields(V& v, Configuration::Kitchen& r) {
    v("maxLevel", r.maxLevel);
    v("maxFloor", r.maxFloor);
    v("barrierStep", r.barrierStep);
    v("baseUnlockPrice", r.baseUnlockPrice);
    v("baseManagerPrice", r.baseManagerPrice);
    v("minSuperCashUnlock", r.minSuperCashUnlock);
    v("maxSuperCashUnlock", r.maxSuperCashUnlock);
    v("baseCookingTime", r.baseCookingTime);
    v("baseWalkingSpeed", r.baseWalkingSpeed);
    v("hireManagerFactor", r.hireManagerFactor);
    v("unlockPriceFactor", r.unlockPriceFactor);
    v("upgradePriceFactor", r.upgradePriceFactor);
    v("upgradeBonusFactor", r.upgradeBonusFactor);
    v("unlockBarrierFactor", r.unlockBarrierFactor);
    v("transporterCapacityFactor", r.transporterCapacityFactor);
    v("bonusTransporterLevel", r.bonusTransporterLevel);
    v("bonus", r.bonus);
}

template <class V> static void Fields(V& v, Configuration::Elevator& r) {
    v("maxLevel", r.maxLevel);
    v("baseManagerPrice", r.baseManagerPrice);
    v("baseUpgradePrice", r.baseUpgradePrice);
    v("loadFactor", r.loadFactor);
    v("baseLoadingTime", r.baseLoadingTime);
    v("baseMovementSpeed", r.baseMovementSpeed);
    v("hireManagerFactor", r.hireManagerFactor);
    v("upgradePriceFactor", r.upgradePriceFactor);
    v("movementSpeedFactor", r.movementSpeedFactor);
    v("upgradeLoadBonusFactor", r.upgradeLoadBonusFactor);
    v("bonus", r.bonus);
}

template <class V> static void Fields(V& v, Configuration::Restaurant& r) {
    v("maxLevel", r.maxLevel);
    v("baseManagerPrice", r.baseManagerPrice);
    v("baseUpgradePrice", r.baseUpgradePrice);
    v("baseLoadingTime", r.baseLoadingTime);
    v("baseWalkingSpeed", r.baseWalkingSpeed);
    v("loadFactor", r.loadFactor);
    v("hireManagerFactor", r.hireManagerFactor);
    v("upgradePriceFactor", r.upgradePriceFactor);
    v("upgradeLoadBonusFactor", r.upgradeLoadBonusFactor);
    v("bonusWaiterLevel", r.bonusWaiterLevel);
    v("bonus", r.bonus);
}

template <class V> static void Fields(V& v, Configuration::FreeCash& r) {
    v("diamondBonus", r.diamondBonus);
    v("watchAdLimited", r.watchAdLimited);
    v("cooldownPerAds", r.cooldownPerAds);
}

template <class V> static void Fields(V& v, Configuration::Barrier& r) {
    v("unlockDuration", r.unlockDuration);
    v("diamondToUnlock", r.diamondToUnlock);
    v("reduceProcessTime", r.reduceProcessTime);
}

template <class V> static void Fields(V& v, Configuration::SkillRate& r) {
    v("rate", r.rate);
    v("skill", r.skill);
    v("enableSprite", r.enableSprite);
    v("disableSprite", r.disableSprite);
}

template <class V> static void Fields(V& v, Configuration::ExperienceRate& r) {
    v("rate", r.rate);
    v("avatar", r.avatar);
    v("textColor", r.textColor);
    v("borderColor", r.borderColor);
    v("experience", r.experience);
}

// A row is looked up by its skill and experience together, and the skill also decides whether
// effective is a multiplier or a percent.
template <class V> static void Fields(V& v, Configuration::SkillEffective& r) {
    v("effective", r.effective);
    v("cooldown", r.cooldown);
    v("remaining", r.remaining);
    v("skill", r.skill);
    v("experience", r.experience);
}

// The section names here are the first part of the paths in error messages, so kitchen and
// maxLevel make kitchen.maxLevel.
template <class V> static void Fields(V& v, Configuration& r) {
    v("general", r.general);
    v("boost", r.boost);
    v("kitchen", r.kitchen);
    v("elevator", r.elevator);
    v("restaurant", r.restaurant);
    v("freeCash", r.freeCash);
    v("barrier", r.barrier);
    v("skillRate", r.skillRate);
    v("experienceRate", r.experienceRate);
    v("skillEffective", r.skillEffective);
}

// With a field the message reads like "a.json: kitchen.maxLevel must be >= 2"; without one the
// problem concerns the whole file, as in "a.json cannot be read".
static std::string MessageOf(const std::string& file, const std::string& field, const std::string& problem) {
    return field.empty() ? file + " " + problem : file + ": " + field + " " + problem;
}

// The base class is built before the members, so MessageOf still sees both strings whole; only
// afterwards are they moved into the members.
ConfigError::ConfigError(std::string file, std::string field, const std::string& problem)
    : std::runtime_error(MessageOf(file, field, problem)), file(std::move(file)), field(std::move(field)) {}

namespace {

// Writes a limit the way a person would type it in the file: 1e9 becomes 1000000000, where a
// stream's default format would give 1e+09. Fractions go through the stream, so 0.5 stays 0.5.
std::string NumberText(double v) {
    // The size test comes before the cast because a double beyond the range of long long cannot be
    // converted; infinity passes the first test and is stopped by the second.
    if (v == std::trunc(v) && std::fabs(v) < 1e16)
        return std::to_string(static_cast<long long>(v));
    std::ostringstream s;
    s << v;
    return s.str();
}

// Upper bounds. Every number has one, so no sum or product the formulas make of them can leave
// its type: a balance file is authored content, but a slip of a few digits must be refused with
// a message, not played as diamonds that wrap around.
constexpr double kMaxAmount = 1e9;       // prices, diamonds, counts and seconds
constexpr double kMaxStartCash = 1e15;   // cash is a double; still a number the screens can show
constexpr double kMaxFactor = 1e6;       // multipliers, percents, speeds and times in seconds
constexpr double kMaxLevel = 1e6;        // station levels and milestone levels
constexpr double kMaxFloors = 1000;      // every floor is a row of the building on screen
constexpr double kMaxRate = 1e6;         // one row's weight in a draw
constexpr double kMaxDiamondBonus = 1e6; // diamonds of one milestone or one gift

// The balance rules, each failing with the path of the field at fault.
class Rules {
public:
    explicit Rules(const std::string& name) : name(name) {}

    // Always throws, so code after a failed check does not run. The validators count on this when
    // they divide by or index into what they have just checked.
    void Fail(const std::string& field, const std::string& problem) const {
        throw ConfigError(name, field, problem);
    }
    // Inclusive at both ends. Integers and floats both arrive as double, which holds either
    // exactly. The finite test comes first so that NaN and infinity get a message of their own,
    // not one about a limit.
    void AtLeast(double value, double min, const std::string& field, double max = kMaxAmount) const {
        if (!std::isfinite(value))
            Fail(field, "must be a finite number");
        if (!(value >= min))
            Fail(field, "must be >= " + NumberText(min));
        AtMost(value, max, field);
    }
    // Like AtLeast but min itself is refused, for values that must not be zero, such as divisors
    // and durations. The default ceiling is kMaxFactor here and kMaxAmount in AtLeast, so prices
    // and long durations checked with this method must pass kMaxAmount themselves.
    void Above(double value, double min, const std::string& field, double max = kMaxFactor) const {
        if (!std::isfinite(value))
            Fail(field, "must be a finite number");
        if (!(value > min))
            Fail(field, "must be > " + NumberText(min));
        AtMost(value, max, field);
    }
    // The limit itself is allowed. NaN would pass this comparison, so the two methods above test
    // for it first; the direct calls elsewhere hand over integers.
    void AtMost(double value, double max, const std::string& field) const {
        if (value > max)
            Fail(field, "must be <= " + NumberText(max));
    }
    // Compares two fields of the record; equal values pass. It sets no upper limit, so callers
    // follow it with AtMost. The message gives the other field's name and value, as in "must be >=
    // general.minOfflineTime (60)".
    void NotBelowField(double value, double other, const std::string& field,
                       const std::string& otherField) const {
        if (value < other)
            Fail(field, "must be >= " + otherField + " (" + NumberText(other) + ")");
    }
    // Checks one bonus array: it must have a row, each row must be within its limits, and levels
    // must rise strictly. Levels 10, 25, 25 fail at the third row, whose level is not above 25.
    void Milestones(const std::vector<Configuration::NextBonusLevel>& bonus, const std::string& field) const {
        if (bonus.empty())
            Fail(field, "must have at least one row");
        for (std::size_t i = 0; i < bonus.size(); ++i) {
            std::string row = record_json::Indexed(field, i);
            AtLeast(bonus[i].level, 0, row + ".level", kMaxLevel);
            AtLeast(bonus[i].superCash, 0, row + ".superCash", kMaxDiamondBonus);
            // The first row has no row before it, so the comparison starts with the second.
            if (i > 0 && bonus[i].level <= bonus[i - 1].level)
                Fail(row + ".level", "must be above the level of the row before (" +
                                         std::to_string(bonus[i - 1].level) + ")");
        }
    }

private:
    // A reference, not a copy: the string given to the constructor must outlive this object.
    const std::string& name;
};

// Gives the name and the number of the enum value, so a message can be matched with either.
std::string SkillText(ManagerSkill s) {
    return std::string(EnumName(s)) + " (" + std::to_string(static_cast<int>(s)) + ")";
}

std::string ExperienceText(Experience e) {
    return std::string(EnumName(e)) + " (" + std::to_string(static_cast<int>(e)) + ")";
}

// Covers the boost and freeCash sections as well as general.
void ValidateGeneral(const Rules& rules, const Configuration& c) {
    const auto& g = c.general;
    if (g.dataName.empty())
        rules.Fail("general.dataName", "must not be empty");
    rules.AtLeast(g.startCash, 0, "general.startCash", kMaxStartCash);
    rules.AtLeast(g.startDiamond, 0, "general.startDiamond");
    rules.AtLeast(g.idleCashRate, 0, "general.idleCashRate", kMaxFactor);
    rules.AtLeast(g.minOfflineTime, 0, "general.minOfflineTime");
    // The minimum has just been checked to be 0 or more, so this comparison also keeps the maximum
    // from being negative. A minimum of 60 with a maximum of 30 fails; 60 with 60 passes.
    rules.NotBelowField(g.maxOfflineTime, g.minOfflineTime, "general.maxOfflineTime",
                        "general.minOfflineTime");
    rules.AtMost(g.maxOfflineTime, kMaxAmount, "general.maxOfflineTime");
    rules.AtLeast(g.baseInstantCoin, 0, "general.baseInstantCoin");
    rules.AtLeast(g.instantCoinTime, 0, "general.instantCoinTime");

    const auto& b = c.boost;
    rules.Above(b.boostIncomeDuration, 0, "boost.boostIncomeDuration", kMaxAmount);
    // A multiplier of 1 leaves income as it is; anything lower would turn the boost into a loss.
    rules.AtLeast(b.boostIncomeEffective, 1, "boost.boostIncomeEffective", kMaxFactor);
    rules.NotBelowField(b.boostIncomeMaxDuration, b.boostIncomeDuration, "boost.boostIncomeMaxDuration",
                        "boost.boostIncomeDuration");
    rules.AtMost(b.boostIncomeMaxDuration, kMaxAmount, "boost.boostIncomeMaxDuration");
    rules.AtLeast(b.onlineBoostEffective, 1, "boost.onlineBoostEffective", kMaxFactor);
    rules.AtLeast(b.offlineBoostEffective, 1, "boost.offlineBoostEffective", kMaxFactor);

    const auto& f = c.freeCash;
    rules.AtLeast(f.diamondBonus, 0, "freeCash.diamondBonus", kMaxDiamondBonus);
    rules.AtLeast(f.watchAdLimited, 0, "freeCash.watchAdLimited");
    rules.AtLeast(f.cooldownPerAds, 0, "freeCash.cooldownPerAds");
}

// Checks the kitchen, elevator and restaurant in turn. It must run before ValidateBarriers, which
// uses the kitchen's floor count and barrier step without checking them again.
void ValidateStations(const Rules& rules, const Configuration& c) {
    const auto& k = c.kitchen;
    rules.AtLeast(k.maxLevel, 2, "kitchen.maxLevel", kMaxLevel);
    rules.AtLeast(k.maxFloor, 1, "kitchen.maxFloor", kMaxFloors);
    // Zero must be refused here because ValidateBarriers divides by this value.
    rules.Above(k.barrierStep, 0, "kitchen.barrierStep", kMaxFloors);
    rules.Above(k.baseUnlockPrice, 0, "kitchen.baseUnlockPrice", kMaxAmount);
    rules.AtLeast(k.baseManagerPrice, 0, "kitchen.baseManagerPrice");
    rules.AtLeast(k.minSuperCashUnlock, 0, "kitchen.minSuperCashUnlock");
    // Equal limits are allowed and leave a single possible amount.
    rules.NotBelowField(k.maxSuperCashUnlock, k.minSuperCashUnlock, "kitchen.maxSuperCashUnlock",
                        "kitchen.minSuperCashUnlock");
    rules.AtMost(k.maxSuperCashUnlock, kMaxAmount, "kitchen.maxSuperCashUnlock");
    rules.Above(k.baseCookingTime, 0, "kitchen.baseCookingTime");
    rules.Above(k.baseWalkingSpeed, 0, "kitchen.baseWalkingSpeed");
    rules.Above(k.hireManagerFactor, 0, "kitchen.hireManagerFactor");
    rules.Above(k.unlockPriceFactor, 0, "kitchen.unlockPriceFactor");
    rules.Above(k.upgradePriceFactor, 0, "kitchen.upgradePriceFactor");
    // Zero is allowed for this percent, unlike the price factors around it, and means no bonus.
    rules.AtLeast(k.upgradeBonusFactor, 0, "kitchen.upgradeBonusFactor", kMaxFactor);
    rules.Above(k.unlockBarrierFactor, 0, "kitchen.unlockBarrierFactor");
    rules.Above(k.transporterCapacityFactor, 0, "kitchen.transporterCapacityFactor");
    rules.Milestones(k.bonus, "kitchen.bonus");

    const auto& e = c.elevator;
    rules.AtLeast(e.maxLevel, 2, "elevator.maxLevel", kMaxLevel);
    rules.AtLeast(e.baseManagerPrice, 0, "elevator.baseManagerPrice");
    rules.Above(e.baseUpgradePrice, 0, "elevator.baseUpgradePrice", kMaxAmount);
    // The bound is -100 because the load is base × (1 + loadFactor / 100): -50 halves the load,
    // while -100 would leave nothing to carry.
    rules.Above(e.loadFactor, -100, "elevator.loadFactor");
    rules.Above(e.baseLoadingTime, 0, "elevator.baseLoadingTime");
    rules.Above(e.baseMovementSpeed, 0, "elevator.baseMovementSpeed");
    rules.Above(e.hireManagerFactor, 0, "elevator.hireManagerFactor");
    rules.Above(e.upgradePriceFactor, 0, "elevator.upgradePriceFactor");
    rules.AtLeast(e.movementSpeedFactor, 0, "elevator.movementSpeedFactor", kMaxFactor);
    rules.AtLeast(e.upgradeLoadBonusFactor, 0, "elevator.upgradeLoadBonusFactor", kMaxFactor);
    rules.Milestones(e.bonus, "elevator.bonus");

    const auto& r = c.restaurant;
    rules.AtLeast(r.maxLevel, 2, "restaurant.maxLevel", kMaxLevel);
    rules.AtLeast(r.baseManagerPrice, 0, "restaurant.baseManagerPrice");
    rules.Above(r.baseUpgradePrice, 0, "restaurant.baseUpgradePrice", kMaxAmount);
    rules.Above(r.baseLoadingTime, 0, "restaurant.baseLoadingTime");
    rules.Above(r.baseWalkingSpeed, 0, "restaurant.baseWalkingSpeed");
    // Here the factor is the whole percentage and not an addition to 100: 50 gives half the base
    // load and 0 would give none, so the bound differs from the elevator's.
    rules.Above(r.loadFactor, 0, "restaurant.loadFactor");
    rules.Above(r.hireManagerFactor, 0, "restaurant.hireManagerFactor");
    rules.Above(r.upgradePriceFactor, 0, "restaurant.upgradePriceFactor");
    rules.AtLeast(r.upgradeLoadBonusFactor, 0, "restaurant.upgradeLoadBonusFactor", kMaxFactor);
    rules.Milestones(r.bonus, "restaurant.bonus");
}

// Makes sure each barrier of the building has a row to read. With maxFloor 30 and barrierStep 5,
// (30 - 1) / 5 gives 5 rows, for floors 5, 10, 15, 20 and 25; subtracting 1 leaves out a barrier
// at floor 30 itself. With maxFloor 1 no row is needed and an empty array passes.
void ValidateBarriers(const Rules& rules, const Configuration& c) {
    // Barriers stand at every multiple of barrierStep below maxFloor; the n-th reads row n - 1.
    std::size_t needed = static_cast<std::size_t>((c.kitchen.maxFloor - 1) / c.kitchen.barrierStep);
    // Only a shortage fails; more rows than needed are accepted.
    if (c.barrier.size() < needed)
        rules.Fail("barrier", "needs " + std::to_string(needed) +
                                  " rows (one per barrier below kitchen.maxFloor) but has " +
                                  std::to_string(c.barrier.size()));
    // Spare rows are held to the same limits as the ones in use.
    for (std::size_t i = 0; i < c.barrier.size(); ++i) {
        std::string row = record_json::Indexed("barrier", i);
        rules.Above(c.barrier[i].unlockDuration, 0, row + ".unlockDuration", kMaxAmount);
        rules.AtLeast(c.barrier[i].diamondToUnlock, 0, row + ".diamondToUnlock", kMaxDiamondBonus);
        rules.Above(c.barrier[i].reduceProcessTime, 0, row + ".reduceProcessTime", kMaxAmount);
    }
}

// Checks the tables a manager is drawn from: first the skill weights, then whether each kind of
// station can get a skill, then the experience weights, and last the effect rows for what those
// draws can produce.
void ValidateManagers(const Rules& rules, const Configuration& c) {
    // A draw picks a number below the sum of the weights, which must fit the draw's int.
    long long skillTotal = 0;
    for (std::size_t i = 0; i < c.skillRate.size(); ++i) {
        rules.AtLeast(c.skillRate[i].rate, 0, record_json::Indexed("skillRate", i) + ".rate", kMaxRate);
        // Each weight is checked before it is added, and the sum is a long long so that it can
        // pass the int limit without overflowing and be reported. At the top weight of 1000000,
        // 2147 rows still fit and 2148 do not.
        skillTotal += c.skillRate[i].rate;
    }
    if (skillTotal > std::numeric_limits<int>::max())
        rules.Fail("skillRate", "rates must add up to at most " +
                                    std::to_string(std::numeric_limits<int>::max()) + " (they add up to " +
                                    std::to_string(skillTotal) + ")");
    // A hire redraws until the skill suits the station, so every kind of station needs a skill
    // it may carry with a positive weight, or the draw would never end.
    for (int l = 0; l < kLocationCount; ++l) {
        auto location = static_cast<Location>(l);
        // Both conditions must hold in the same row: a permitted skill with weight 0 cannot be
        // drawn, and a weighted skill the station may not carry is drawn again.
        bool any = false;
        for (const auto& row : c.skillRate)
            any = any || (row.rate > 0 && IsSkillPermitted(location, row.skill));
        if (!any) {
            // Collects the skills this station may carry, separated by commas, so the message says
            // which rows would cure the fault.
            std::string skills;
            for (int s = 0; s < kManagerSkillCount; ++s)
                if (IsSkillPermitted(location, static_cast<ManagerSkill>(s)))
                    skills +=
                        (skills.empty() ? "" : ", ") + std::string(EnumName(static_cast<ManagerSkill>(s)));
            rules.Fail("skillRate", "leaves " + std::string(EnumName(location)) +
                                        " managers without a skill: needs a row with rate > 0 for one of " +
                                        skills);
        }
    }

    // Must come before the next check, which reads row 0 and has no valid row to read in an empty
    // array.
    if (c.experienceRate.empty())
        rules.Fail("experienceRate", "must have at least one row");
    if (c.experienceRate[0].experience != Experience::Junior)
        rules.Fail("experienceRate[0].experience", "must be Junior (0): a hire by advert skips this row");
    // Two sums, because an ordinary hire draws from all rows and a hire by advert only from those
    // after the first. Rates 70, 25 and 5 give 100 and 30; rates 70, 0 and 0 give 70 and 0, which
    // is refused below although the full draw would work.
    long long afterFirst = 0;
    long long experienceTotal = 0;
    for (std::size_t i = 0; i < c.experienceRate.size(); ++i) {
        rules.AtLeast(c.experienceRate[i].rate, 0, record_json::Indexed("experienceRate", i) + ".rate",
                      kMaxRate);
        experienceTotal += c.experienceRate[i].rate;
        if (i > 0)
            afterFirst += c.experienceRate[i].rate;
    }
    // Only the full sum needs this limit: no rate is negative, so the sum without the first row
    // cannot be larger.
    if (experienceTotal > std::numeric_limits<int>::max())
        rules.Fail("experienceRate", "rates must add up to at most " +
                                         std::to_string(std::numeric_limits<int>::max()) +
                                         " (they add up to " + std::to_string(experienceTotal) + ")");
    // Passing this also proves the full sum is above zero, so an ordinary draw has something to
    // pick from.
    if (afterFirst <= 0)
        rules.Fail("experienceRate",
                   "needs a row after the first with rate > 0: a hire by advert draws from those");

    // Checks each row by itself, including rows for skills or grades that no draw can produce.
    for (std::size_t i = 0; i < c.skillEffective.size(); ++i) {
        const auto& row = c.skillEffective[i];
        std::string at = record_json::Indexed("skillEffective", i);
        if (row.skill == ManagerSkill::UpgradeCost) {
            // A percent off every price; 100 would make upgrades free and divide by zero.
            rules.AtLeast(row.effective, 0, at + ".effective");
            // A separate test rather than a ceiling given to AtLeast, so the message can say that
            // the number is a percent. A value of 150 passes the call above and is refused here;
            // 99 leaves one percent of the price.
            if (row.effective > 99)
                rules.Fail(at + ".effective", "must be <= 99 (percent off upgrade prices)");
        } else {
            // The other skills multiply, so 1 is the weakest allowed value and changes nothing.
            rules.AtLeast(row.effective, 1, at + ".effective", kMaxFactor);
        }
        rules.AtLeast(row.cooldown, 0, at + ".cooldown");
        // The cooldown may be zero, but the effect must last at least one second, since the field
        // is a whole number.
        rules.Above(row.remaining, 0, at + ".remaining", kMaxAmount);
    }
    // Every skill and grade that a draw can produce needs its row.
    for (const auto& skill : c.skillRate) {
        // A weight of 0 keeps a skill out of the draw, so no effect row is asked for; the same
        // goes for grades below. Two drawable skills and three drawable grades need six pairs
        // covered.
        if (skill.rate <= 0)
            continue;
        for (const auto& grade : c.experienceRate) {
            if (grade.rate <= 0)
                continue;
            // The row must match skill and grade together; one row with the right skill and
            // another with the right grade do not count.
            bool found = false;
            for (const auto& row : c.skillEffective)
                found = found || (row.skill == skill.skill && row.experience == grade.experience);
            if (!found)
                rules.Fail("skillEffective", "has no row for skill " + SkillText(skill.skill) +
                                                 " with experience " + ExperienceText(grade.experience));
        }
    }
}

} // namespace

// Returns quietly when the record keeps all the rules and throws ConfigError at the first one
// broken, so a file with several faults reports them one at a time. The name is used only in
// messages. ValidateStations must stay ahead of ValidateBarriers, which divides by the barrier
// step checked there.
void ValidateConfiguration(const Configuration& configuration, const std::string& name) {
    Rules rules(name);
    ValidateGeneral(rules, configuration);
    ValidateStations(rules, configuration);
    ValidateBarriers(rules, configuration);
    ValidateManagers(rules, configuration);
}

// Here name only labels errors; nothing is opened. The record is local until it has passed
// validation, so a failure never hands the caller a half-filled one.
Configuration ParseConfiguration(const std::string& text, const std::string& name) {
    Configuration configuration;
    try {
        record_json::ReadText(text, record_json::ReadMode{true}, configuration);
    } catch (const record_json::FieldError& e) {
        // An empty path means the file as a whole: not JSON, or not an object.
        throw ConfigError(name, e.path, e.problem);
    }
    // Stays outside the try block: its errors are already ConfigErrors with the name and path
    // filled in and need no translation.
    ValidateConfiguration(configuration, name);
    return configuration;
}

Configuration LoadConfiguration(const std::string& path) {
    // Binary mode hands the bytes to the parser unchanged, without line-end conversion on systems
    // that do it.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ConfigError(path, "", std::string("cannot be opened: ") + std::strerror(errno));
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail flag of text alone; the parser then receives
    // an empty string.
    text << in.rdbuf();
    if (in.bad())
        throw ConfigError(path, "", "cannot be read");
    // The path doubles as the name, so parse and rule errors start with the file they came from.
    return ParseConfiguration(text.str(), path);
}

// Writes the record as it stands and does not check the rules; a caller that changed values must
// call ValidateConfiguration itself to learn whether the result would load again.
std::string ConfigurationToJson(const Configuration& configuration) {
    std::string out;
    record_json::WriteValue(out, configuration);
    return out;
}
