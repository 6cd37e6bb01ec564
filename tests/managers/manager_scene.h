/*
 * Builds saves for the manager tests and gives them short ways into the running game. A test fills
 * a save with Save and Manager, passes it to StartGame, taps through the screens and then reads
 * the outcome from the roster and the station slots. Those readers go through the live GameManager
 * and the current database, so they belong after StartGame. The roster is handed out as the vector
 * itself, so a pointer or reference into it may go stale when a manager is hired or sold.
 */
#pragma once
// The real game scene with a floor already open, managers of the test's own making in the save and
// skill numbers that are easy to follow: every skill lasts 60 s, rests 300 s and multiplies by 3
// (an upgrade-cost skill takes 20 percent off).
#include <string>

#include "../e2e/game_fixture.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "foundation/random_center.h"
#include "managers/boost_controller.h"
#include "managers/manager_controller.h"
#include "platform/datetime.h"

class ManagerScene : public GameFixture {
protected:
    static constexpr const char* kContent = "UI/Building/Viewport/Content/";
    static constexpr const char* kScreen = "UI/ManagerPopup/Popup/Panel/";

    void SetUp() override {
        GameFixture::SetUp();
        // The generator is shared by the whole process, so seeding it here keeps one test's draws
        // independent of the tests before it.
        RandomCenter::Instance().InitState(5);
        config.skillEffective.clear();
        // Every grade is paired with every skill, so no look-up comes back empty. Skill 0 is the
        // upgrade-cost one, whose 20 is a percentage and not a factor.
        for (int e = 0; e < kExperienceCount; ++e)
            for (int s = 0; s < kManagerSkillCount; ++s)
                config.skillEffective.push_back(
                    {s == 0 ? 20 : 3, 300, 60, static_cast<ManagerSkill>(s), static_cast<Experience>(e)});
    }

    // A new game with `floors` floors open and every tutorial step done.
    Database Save(int floors = 1, double cash = 0) const {
        Database save = NewGame();
        for (int i = 0; i < floors; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = 1;
            save.Current().kitchen.push_back(k);
        }
        save.cash = cash;
        // A test about a tutorial step replaces this list with a shorter one.
        save.tutorialCompleted = {1, 2, 3, 4, 5, 6};
        return save;
    }

    static ManagerProfile Manager(Location where, ManagerSkill skill, bool assigned = true, int floor = 0) {
        ManagerProfile p;
        p.assign = assigned;
        p.location = where;
        p.skill = skill;
        p.kitchenFloor = floor;
        p.experience = Experience::Senior;
        return p;
    }

    // Counted back from the test's own clock, not the machine's.
    std::string Stamp(double secondsAgo) const {
        return platform::FormatDateTime(clock.UnixTime() - secondsAgo);
    }

    GameManager* Gm() const { return GameManager::Instance(); }
    ManagerController* ElevatorSlot() const { return Gm()->elevator->managerController; }
    ManagerController* FloorSlot(std::size_t i) const {
        return Gm()->kitchenController.at(i)->managerController;
    }
    ManagerController* RestaurantSlot() const { return Gm()->restaurant->managerController; }
    std::vector<ManagerProfile>& Roster() const { return Db().Current().profile; }

    // Every manned slot points at an assigned roster entry of its kind.
    ::testing::AssertionResult SlotsPointIntoTheRoster() const {
        auto check = [&](const ManagerController* slot, Location where,
                         const std::string& name) -> ::testing::AssertionResult {
            if (!slot->hasManager)
                return ::testing::AssertionSuccess();
            const auto& roster = Roster();
            const ManagerProfile* p = slot->managerProfile;
            // The range is tested before anything is read through the pointer, because a pointer
            // left over from a moved roster must not be dereferenced.
            if (!p || p < roster.data() || p >= roster.data() + roster.size())
                return ::testing::AssertionFailure() << name << " points outside the roster";
            if (!p->assign || p->location != where)
                return ::testing::AssertionFailure() << name << " points at the wrong manager";
            return ::testing::AssertionSuccess();
        };
        for (std::size_t i = 0; i < Gm()->kitchenController.size(); ++i)
            if (auto r = check(FloorSlot(i), Location::Kitchen, "floor " + std::to_string(i)); !r)
                return r;
        if (auto r = check(ElevatorSlot(), Location::Elevator, "elevator"); !r)
            return r;
        return check(RestaurantSlot(), Location::Restaurant, "restaurant");
    }
};
