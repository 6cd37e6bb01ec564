#pragma once
// The balance record: every number the economy formulas read, shipped as authored content
// (content/configuration.json) and shared read-only by all who need it. The loader lives in
// configuration_loader.h and refuses a file that breaks any of the rules noted below.
#include <string>
#include <vector>

#include "platform/math.h"
#include "state/enumerations.h"

struct Configuration {
    struct General {
        std::string dataName;    // preference key of the saved game; never empty
        double startCash = 0;    // cash of a new game, ≥ 0
        int startDiamond = 0;    // diamonds of a new game, ≥ 0
        int idleCashRate = 0;    // percent of the managed rate earned while away, ≥ 0
        int minOfflineTime = 0;  // seconds, ≥ 0
        int maxOfflineTime = 0;  // seconds, ≥ minOfflineTime
        int baseInstantCoin = 0; // ≥ 0
        int instantCoinTime = 0; // seconds, ≥ 0
        bool operator==(const General&) const = default;
    };

    struct Boost {
        int boostIncomeDuration = 0;    // seconds, > 0
        int boostIncomeEffective = 0;   // multiplier, ≥ 1
        int boostIncomeMaxDuration = 0; // seconds, ≥ boostIncomeDuration
        int onlineBoostEffective = 0;   // multiplier, ≥ 1
        int offlineBoostEffective = 0;  // multiplier, ≥ 1
        bool operator==(const Boost&) const = default;
    };

    // A level milestone and the diamonds it pays. Every bonus array has at least one row, in
    // strictly rising level order.
    struct NextBonusLevel {
        int level = 0;
        int superCash = 0;
        bool operator==(const NextBonusLevel&) const = default;
    };

    struct Kitchen {
        int maxLevel = 0;                    // ≥ 2
        int maxFloor = 0;                    // ≥ 1
        int barrierStep = 0;                 // > 0
        int baseUnlockPrice = 0;             // > 0
        int baseManagerPrice = 0;            // ≥ 0
        int minSuperCashUnlock = 0;          // ≥ 0
        int maxSuperCashUnlock = 0;          // ≥ minSuperCashUnlock
        float baseCookingTime = 0;           // seconds, > 0
        float baseWalkingSpeed = 0;          // scene units per second, > 0
        float hireManagerFactor = 0;         // multiplier, > 0
        float unlockPriceFactor = 0;         // multiplier, > 0
        float upgradePriceFactor = 0;        // percent, > 0
        float upgradeBonusFactor = 0;        // percent, ≥ 0
        float unlockBarrierFactor = 0;       // multiplier, > 0 (the barrier price divides by it)
        float transporterCapacityFactor = 0; // multiplier, > 0 (a cook's load divides by its powers)
        std::vector<int> bonusTransporterLevel;
        std::vector<NextBonusLevel> bonus;
        bool operator==(const Kitchen&) const = default;
    };

    struct Elevator {
        int maxLevel = 0;                 // ≥ 2
        int baseManagerPrice = 0;         // ≥ 0
        int baseUpgradePrice = 0;         // > 0
        float loadFactor = 0;             // percent, > -100 (the load is base × (1 + loadFactor / 100))
        float baseLoadingTime = 0;        // seconds, > 0
        float baseMovementSpeed = 0;      // scene units per second, > 0
        float hireManagerFactor = 0;      // multiplier, > 0
        float upgradePriceFactor = 0;     // percent, > 0
        float movementSpeedFactor = 0;    // percent, ≥ 0
        float upgradeLoadBonusFactor = 0; // percent, ≥ 0
        std::vector<NextBonusLevel> bonus;
        bool operator==(const Elevator&) const = default;
    };

    struct Restaurant {
        int maxLevel = 0;                 // ≥ 2
        int baseManagerPrice = 0;         // ≥ 0
        int baseUpgradePrice = 0;         // > 0
        float baseLoadingTime = 0;        // seconds, > 0
        float baseWalkingSpeed = 0;       // scene units per second, > 0
        float loadFactor = 0;             // percent, > 0 (the load is base × loadFactor / 100)
        float hireManagerFactor = 0;      // multiplier, > 0
        float upgradePriceFactor = 0;     // percent, > 0
        float upgradeLoadBonusFactor = 0; // percent, ≥ 0
        std::vector<int> bonusWaiterLevel;
        std::vector<NextBonusLevel> bonus;
        bool operator==(const Restaurant&) const = default;
    };

    struct FreeCash {
        int diamondBonus = 0;   // ≥ 0
        int watchAdLimited = 0; // ≥ 0
        int cooldownPerAds = 0; // seconds, ≥ 0
        bool operator==(const FreeCash&) const = default;
    };

    // Row n − 1 serves the n-th barrier; there is one row for every barrier below maxFloor.
    struct Barrier {
        int unlockDuration = 0;    // seconds, > 0
        int diamondToUnlock = 0;   // ≥ 0
        int reduceProcessTime = 0; // seconds, > 0
        bool operator==(const Barrier&) const = default;
    };

    struct SkillRate {
        int rate = 0; // weight of the draw, ≥ 0
        ManagerSkill skill = ManagerSkill::UpgradeCost;
        std::string enableSprite; // sprite names
        std::string disableSprite;
        bool operator==(const SkillRate&) const = default;
    };

    // Entry 0 is the one a hire by advert skips, so it holds Junior.
    struct ExperienceRate {
        int rate = 0;              // weight of the draw, ≥ 0
        std::string avatar;        // sprite name
        platform::Color textColor; // "#RRGGBBAA" in the file, one byte per channel
        platform::Color borderColor;
        Experience experience = Experience::Junior;
        bool operator==(const ExperienceRate&) const = default;
    };

    // One row for each skill and experience a manager can be drawn with.
    struct SkillEffective {
        int effective = 0; // multiplier ≥ 1, or for UpgradeCost a percent from 0 to 99
        int cooldown = 0;  // seconds, ≥ 0
        int remaining = 0; // seconds the boost lasts, > 0
        ManagerSkill skill = ManagerSkill::UpgradeCost;
        Experience experience = Experience::Junior;
        bool operator==(const SkillEffective&) const = default;
    };

    General general;
    Boost boost;
    Kitchen kitchen;
    Elevator elevator;
    Restaurant restaurant;
    FreeCash freeCash;
    std::vector<Barrier> barrier;
    std::vector<SkillRate> skillRate;
    std::vector<ExperienceRate> experienceRate;
    std::vector<SkillEffective> skillEffective;

    bool operator==(const Configuration&) const = default;
};
