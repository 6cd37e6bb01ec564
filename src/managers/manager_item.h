#pragma once
// One manager card of the manager screen: portrait, grade, skill with its duration and effect,
// and the buttons of its face. An assigned manager's card can unassign or activate it; an
// unassigned one's can assign or sell it (a sale is offered only off duty, so a sold manager never
// keeps working in a slot).
#include <string>

#include "platform/behaviour.h"
#include "state/enumerations.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
} // namespace platform

struct ManagerProfile;

class ManagerItem : public platform::Behaviour {
public:
    ManagerProfile* profile = nullptr;
    platform::GameObject* assignedLayout = nullptr;
    platform::GameObject* unassignLayout = nullptr;
    platform::Image* skillImage = nullptr;
    platform::Image* avatarImage = nullptr;
    // Greys out (and takes no tap) while the manager's skill is running or cooling down.
    platform::Button* activateButton = nullptr;
    platform::Text* durationText = nullptr;
    platform::Text* effectiveText = nullptr;
    platform::Text* experienceText = nullptr;

    void Initialize(ManagerProfile* target);
    void Assign();
    void Unassign();
    void Sell();
    void Activate();
    // The Activate button follows the skill: usable again once its cooldown is over.
    void Update(float dt) override;

    // The texts every manager view shares (cards, overview rows, the sale dialog).
    static std::string DurationLabel(const ManagerProfile& p);
    // saleDialog: the dialog writes the discount without its "%".
    static std::string EffectLabel(const ManagerProfile& p, bool saleDialog = false);
    // Fills a grade label: its name, colour and outline.
    static void ShowExperience(platform::Text* label, Experience experience);
};
