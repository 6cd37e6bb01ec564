#pragma once
// The enumerations shared by the save record and the balance formulas. Their integer values are
// what the save and the content files store, so they never change; their names are shown to
// players on the manager cards.
#include <string_view>

enum class Location : int { Kitchen = 0, Elevator = 1, Restaurant = 2 };

enum class ManagerSkill : int {
    UpgradeCost = 0,
    WalkingSpeed = 1,
    CookingSpeed = 2,
    LoadingSpeed = 3,
    MovementSpeed = 4,
    LoadExpansion = 5,
};

enum class ManagerState : int { Ready = 0, Boosting = 1, Cooldown = 2 };

enum class Experience : int { Junior = 0, Senior = 1, Expert = 2, Master = 3 };

enum class BarrierState : int { Locked = 0, Process = 1, Unlocked = 2 };

// Number of values of each enumeration, for loops over all of them.
inline constexpr int kLocationCount = 3;
inline constexpr int kManagerSkillCount = 6;
inline constexpr int kExperienceCount = 4;

// The value's name ("Kitchen", "UpgradeCost", "Junior", ...); empty for a value outside the
// enumeration (a save may carry any integer).
std::string_view EnumName(Location value);
std::string_view EnumName(ManagerSkill value);
std::string_view EnumName(ManagerState value);
std::string_view EnumName(Experience value);
std::string_view EnumName(BarrierState value);

// Whether a manager working at location may carry the skill: kitchens take UpgradeCost,
// WalkingSpeed and CookingSpeed; the elevator UpgradeCost, LoadingSpeed, MovementSpeed and
// LoadExpansion; the restaurant UpgradeCost, WalkingSpeed, LoadingSpeed and LoadExpansion.
bool IsSkillPermitted(Location location, ManagerSkill skill);
