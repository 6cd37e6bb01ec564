#pragma once
// A station's manager slot. The station registers the work it repeats while a manager sits here
// (managerAssign); putting a manager in runs it, so a managed station works by itself. The slot
// also shows which face the station wears (the empty seat or the manager's figure) and runs the
// manager's timed skill: Ready, then Boosting for its duration with its effect written into the
// station's BoostController, then Cooldown, then Ready again. The phases tick once a second while
// the game runs; time spent away is settled from the profile's stamp when a manager is placed.
#include <functional>

#include "platform/behaviour.h"
#include "state/enumerations.h"

namespace platform {
class Figure;
class GameObject;
class Image;
class Text;
} // namespace platform

struct ManagerProfile;
class BoostController;

class ManagerController : public platform::Behaviour {
public:
    // Scene parts, set up with the station (any may be missing).
    platform::Text* timeText = nullptr;
    platform::Image* skillSprite = nullptr;
    platform::GameObject* activeButton = nullptr;
    platform::GameObject* skillHand = nullptr; // points at activeButton (see TutorialGuide)
    platform::GameObject* emptyManager = nullptr;
    platform::GameObject* targetManager = nullptr;
    platform::GameObject* boostEffect = nullptr;
    BoostController* boostController = nullptr;
    platform::Figure* skeletonGraphic = nullptr;

    // The manager in the slot: an entry of the restaurant's roster, or null for an empty slot.
    // Whoever adds to or removes from the roster points the slots at the moved entries again.
    ManagerProfile* managerProfile = nullptr;
    bool hasManager = false;
    // The station's start-working operation, run at the end of every assignment.
    std::function<void()> managerAssign;

    // The running phase tasks (0: none).
    platform::TaskId cooldown = 0;
    platform::TaskId boosting = 0;
    // The one-second wait of both tasks, in game time.
    double waitForSeconds = 1.0;

    // managerProfile has just been set: the slot is filled, shows the manager, catches the
    // skill up with the time since its phase began and starts the station's work.
    void ManagerAssign();
    // Empties the slot: effects back to neutral, the empty face shown, no profile. A running skill
    // is cut short into its full cooldown.
    void ManagerUnassign();
    // Starts the skill of the Ready manager in the slot.
    void ManagerActivate();
    // Writes the skill's effect into the station's BoostController.
    void ActiveSkill();

    // The figure's skin for a manager of that experience; empty when it keeps the one it has.
    static const char* SkinFor(int experience);

    void OnDestroy() override;

private:
    // Shows and counts down the profile's seconds, one a second, until none are left.
    platform::Task CountDown();
    platform::Task Cooldown();
    platform::Task Boosting();
    void StartCooldown();
    void StartBoosting();
    // Ends the phase task held in handle, starts phase, and keeps its id while it still runs.
    void RestartPhase(platform::TaskId& handle, platform::Task phase, ManagerState state);
    void StopTasks();
    void ShowTime(int seconds);
    // Every price on screen follows an upgrade-cost skill starting or ending.
    static void RefreshPrices();
};
