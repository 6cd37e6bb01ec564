/*
 * Looks up the display names of the shared enumerations and decides which skills suit which
 * location. Both accept values outside an enumeration, since a loaded save may hold any integer,
 * and answer with an empty name or false.
 */
#include "state/enumerations.h"

namespace {

// N comes from the table itself, so the bound follows its length: for the three locations, 2 gives
// "Restaurant" while 3 and -1 give an empty view.
template <std::size_t N> std::string_view NameAt(const std::string_view (&names)[N], int value) {
    return value >= 0 && value < static_cast<int>(N) ? names[value] : std::string_view{};
}

} // namespace

std::string_view EnumName(Location value) {
    // Position is the enumeration's integer value, here and in the tables below, so entries must
    // keep that order. The table is static, so the returned view stays valid.
    static constexpr std::string_view kNames[] = {"Kitchen", "Elevator", "Restaurant"};
    return NameAt(kNames, static_cast<int>(value));
}

std::string_view EnumName(ManagerSkill value) {
    static constexpr std::string_view kNames[] = {"UpgradeCost",  "WalkingSpeed",  "CookingSpeed",
                                                  "LoadingSpeed", "MovementSpeed", "LoadExpansion"};
    return NameAt(kNames, static_cast<int>(value));
}

std::string_view EnumName(ManagerState value) {
    static constexpr std::string_view kNames[] = {"Ready", "Boosting", "Cooldown"};
    return NameAt(kNames, static_cast<int>(value));
}

std::string_view EnumName(Experience value) {
    static constexpr std::string_view kNames[] = {"Junior", "Senior", "Expert", "Master"};
    return NameAt(kNames, static_cast<int>(value));
}

std::string_view EnumName(BarrierState value) {
    static constexpr std::string_view kNames[] = {"Locked", "Process", "Unlocked"};
    return NameAt(kNames, static_cast<int>(value));
}

bool IsSkillPermitted(Location location, ManagerSkill skill) {
    switch (location) {
    case Location::Kitchen:
        return skill == ManagerSkill::UpgradeCost || skill == ManagerSkill::WalkingSpeed ||
               skill == ManagerSkill::CookingSpeed;
    case Location::Elevator:
        return skill == ManagerSkill::UpgradeCost || skill == ManagerSkill::LoadingSpeed ||
               skill == ManagerSkill::MovementSpeed || skill == ManagerSkill::LoadExpansion;
    case Location::Restaurant:
        return skill == ManagerSkill::UpgradeCost || skill == ManagerSkill::WalkingSpeed ||
               skill == ManagerSkill::LoadingSpeed || skill == ManagerSkill::LoadExpansion;
    }
    // Reached only by a location outside the enumeration, which permits no skill.
    return false;
}
