// The milestone look-ups of the level screens and the manager formulas: hire prices, the draw of
// a new manager and the numbers, pictures and colours of its grade and skill.
#include <algorithm>
#include <cmath>
#include <limits>

#include "economy/game_process.h"
#include "foundation/random_center.h"
#include "foundation/round_half_even.h"

const std::vector<Configuration::NextBonusLevel>& GameProcess::Bonus(Location location) const {
    const Configuration& c = Config();
    switch (location) {
    case Location::Elevator:
        return c.elevator.bonus;
    case Location::Restaurant:
        return c.restaurant.bonus;
    default:
        return c.kitchen.bonus;
    }
}

int GameProcess::GetLastBonusAtLevel(int level, Location location) const {
    const auto& bonus = Bonus(location);
    // Milestones are in rising order; an empty table (a broken record) has none to reach.
    if (bonus.empty() || bonus.front().level > level || level >= bonus.back().level)
        return 0;
    int last = 0;
    for (const auto& b : bonus) {
        if (b.level > level)
            break;
        last = b.level;
    }
    return last;
}

int GameProcess::GetNextBonusAtLevel(int level, Location location) const {
    for (const auto& b : Bonus(location))
        if (b.level > level)
            return b.level;
    return kNoBonus;
}

int GameProcess::GetDiamondBonus(int nextLevel, int currentLevel, Location location) const {
    const auto& bonus = Bonus(location);
    if (bonus.empty() || bonus.back().level < currentLevel)
        return 0;
    // Summed wide: many milestones passed at once must not wrap into a debt of diamonds.
    long long sum = 0;
    for (const auto& b : bonus)
        if (currentLevel < b.level && b.level <= nextLevel)
            sum += b.superCash;
    return static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

double GameProcess::GetManagerPrice(int count, Location position) const {
    const Configuration& c = Config();
    double base = 0;
    float factor = 0;
    switch (position) {
    case Location::Kitchen:
        base = c.kitchen.baseManagerPrice;
        factor = c.kitchen.hireManagerFactor;
        break;
    case Location::Elevator:
        base = c.elevator.baseManagerPrice;
        factor = c.elevator.hireManagerFactor;
        break;
    case Location::Restaurant:
        base = c.restaurant.baseManagerPrice;
        factor = c.restaurant.hireManagerFactor;
        break;
    default:
        return 0;
    }
    // The factor is stored in single precision and widened before the power: 1.15f^3 gives
    // 152.087..., not 152.0875, and the balance sheets are made that way.
    return RoundHalfEven(base * std::pow(static_cast<double>(factor), count));
}

ManagerProfile GameProcess::GetManagerProfile(Location location, double price, bool noJunior) const {
    const Configuration& c = Config();
    RandomCenter& random = RandomCenter::Instance();
    ManagerProfile p;
    p.price = price;
    p.location = location;

    const std::size_t start = noJunior ? 1 : 0;
    // The loader keeps every sum of weights inside an int; summing wide keeps a record that did
    // not pass it from wrapping into a draw that never picks what it should.
    long long total = 0;
    for (std::size_t i = start; i < c.experienceRate.size(); ++i)
        total += c.experienceRate[i].rate;
    int r =
        random.GetIntRange(0, static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
    for (std::size_t i = start; i < c.experienceRate.size(); ++i) {
        if (r < c.experienceRate[i].rate) {
            p.experience = c.experienceRate[i].experience;
            break;
        }
        r -= c.experienceRate[i].rate;
    }

    long long skillTotal = 0;
    bool anyPermitted = false;
    for (const auto& s : c.skillRate) {
        skillTotal += s.rate;
        anyPermitted = anyPermitted || (s.rate > 0 && IsSkillPermitted(location, s.skill));
    }
    // The loader guarantees a permitted skill for every station; without one the redraw would
    // never end, so such a record keeps the zero skill.
    if (!anyPermitted)
        return p;
    // Weights beyond a draw's range (the loader refuses them): the first skill the station may
    // carry, rather than a draw that could never land on one.
    if (skillTotal > std::numeric_limits<int>::max()) {
        for (const auto& s : c.skillRate)
            if (s.rate > 0 && IsSkillPermitted(location, s.skill)) {
                p.skill = s.skill;
                break;
            }
        return p;
    }
    for (;;) {
        int d = random.GetIntRange(0, static_cast<int>(skillTotal));
        ManagerSkill drawn = ManagerSkill::UpgradeCost;
        for (const auto& s : c.skillRate) {
            if (d < s.rate) {
                drawn = s.skill;
                break;
            }
            d -= s.rate;
        }
        if (IsSkillPermitted(location, drawn)) {
            p.skill = drawn;
            return p;
        }
    }
}

const Configuration::SkillEffective* GameProcess::SkillRow(Experience experience, ManagerSkill skill) const {
    for (const auto& row : Config().skillEffective)
        if (row.experience == experience && row.skill == skill)
            return &row;
    return nullptr;
}

int GameProcess::GetManagerSkillDuration(Experience experience, ManagerSkill skill) const {
    const auto* row = SkillRow(experience, skill);
    return row ? row->remaining : 0;
}

int GameProcess::GetManagerSkillCooldown(Experience experience, ManagerSkill skill) const {
    const auto* row = SkillRow(experience, skill);
    return row ? row->cooldown : 0;
}

int GameProcess::GetManagerSkillEffective(Experience experience, ManagerSkill skill) const {
    const auto* row = SkillRow(experience, skill);
    return row ? row->effective : 0;
}

const Configuration::ExperienceRate* GameProcess::ExperienceRow(Experience experience) const {
    for (const auto& row : Config().experienceRate)
        if (row.experience == experience)
            return &row;
    return nullptr;
}

std::string GameProcess::GetManagerAvatarSprite(Experience experience) const {
    const auto* row = ExperienceRow(experience);
    return row ? row->avatar : std::string();
}

platform::Color GameProcess::GetManagerTextColor(Experience experience) const {
    const auto* row = ExperienceRow(experience);
    return row ? row->textColor : platform::Color{0, 0, 0, 0};
}

platform::Color GameProcess::GetManagerBorderColor(Experience experience) const {
    const auto* row = ExperienceRow(experience);
    return row ? row->borderColor : platform::Color{0, 0, 0, 0};
}

std::string GameProcess::GetManagerSkillSprite(ManagerSkill skill, bool value) const {
    for (const auto& row : Config().skillRate)
        if (row.skill == skill)
            return value ? row.enableSprite : row.disableSprite;
    return {};
}
