// The manager screen on the real scene: hire prices and counters, hiring for cash and by advert,
// assigning and unassigning, selling, and the slots following the roster as it grows and shrinks.
#include "economy/transporter_controller.h"
#include "foundation/game_utilities.h"
#include "manager_scene.h"
#include "platform/ui.h"

namespace {

// Plays the manager screen by tapping scene objects by path, then checks the result in the places
// a tap reaches: the labels and cards on screen, the roster with its cash and hire counters, and
// the seats' pointers into that roster. A typical test builds a save, starts the game from it,
// opens a seat's screen and then works with paths under kScreen, which belong to whichever seat
// was opened last. Seats keep addresses of roster entries rather than copies, so tests that hire,
// sell or reassign also check that the pointers still match.
class ManagerScreen : public ManagerScene {
protected:
    // The path ends in a slash so that a child's name can be appended directly, as in
    // AssignedCard() + "Assigned/Activate".
    std::string Card(const char* list, int i) const {
        return std::string(kScreen) + list + "/Card_" + std::to_string(i) + "/";
    }
    std::string AssignedCard() const { return Card("Assigned/List", 0); }
    std::string OffDuty(int i) const { return Card("Unassigned/Viewport/List", i); }
    // Floors count from 0 here and from 1 on screen: OpenFloor(1) leads to "Floor 2 Managers". A
    // failed ASSERT in this helper leaves only the helper, so the calling test runs on with no
    // screen opened.
    void OpenFloor(int i) {
        ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_" + std::to_string(i) + "/Manager"));
    }
    // Runs the house advert to its end.
    void WatchAdvert() { RunSeconds(adSeconds + 1); }
};

TEST_F(ManagerScreen, TheFourthKitchenManagerCosts152AndIsCharged152) {
    config.kitchen.baseManagerPrice = 100;
    config.kitchen.hireManagerFactor = 1.15f;
    Database save = Save(1, 200);
    // The price follows this counter and not the roster, which is empty here: 100 x 1.15^3 =
    // 152.09, shown and charged as 152.
    save.Current().kitchenRecruitment = 3;
    StartGame(save);
    OpenFloor(0);
    EXPECT_EQ(Label(std::string(kScreen) + "Hire/Price"), "152");
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
    EXPECT_EQ(Db().cash, 48);
    ASSERT_EQ(Roster().size(), 1u);
    EXPECT_EQ(Roster()[0].price, 152);
    EXPECT_EQ(Db().Current().kitchenRecruitment, 4);
    // The next one costs 100 x 1.15^4 = 174.9 and the balance no longer covers it.
    EXPECT_EQ(Label(std::string(kScreen) + "Hire/Price"), "175");
    // The button still takes the tap when the cash is short; the refusal shows only in the roster,
    // cash and counter staying as they were.
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
    EXPECT_EQ(Roster().size(), 1u);
    EXPECT_EQ(Db().cash, 48);
    EXPECT_EQ(Db().Current().kitchenRecruitment, 4);
}

// The card's Activate takes one tap: it greys out while the skill runs and cools down, and comes
// back once the manager is ready again. The screen's title names the floor or the station.
TEST_F(ManagerScreen, ActivateGreysOutUntilTheSkillIsReadyAgain) {
    Database save = Save(2, 0);
    save.Current().profile = {Manager(Location::Restaurant, ManagerSkill::WalkingSpeed, true)};
    StartGame(save);
    OpenFloor(1);
    EXPECT_EQ(Label(std::string(kScreen) + "Station"), "Floor 2 Managers");
    ASSERT_TRUE(Tap(std::string(kScreen) + "Close"));
    ASSERT_TRUE(Tap(std::string(kContent) + "Restaurant/Manager"));
    EXPECT_EQ(Label(std::string(kScreen) + "Station"), "Restaurant Managers");
    const std::string activate = AssignedCard() + "Assigned/Activate";
    // The pointer is kept through the boost and the cooldown, so the test relies on the card
    // keeping the same Button object all that time.
    auto* button = Find(activate)->GetComponent<platform::Button>();
    EXPECT_TRUE(button->interactable);
    ASSERT_TRUE(Tap(activate));
    EXPECT_EQ(Roster()[0].state, ManagerState::Boosting);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(Tap(activate)) << "a second tap finds the button disabled";
    // The cap of 3600 one-second steps makes a skill that never recovers fail at the ASSERT below
    // instead of looping forever.
    for (int i = 0; i < 3600 && Roster()[0].state != ManagerState::Ready; ++i)
        RunSeconds(1);
    ASSERT_EQ(Roster()[0].state, ManagerState::Ready);
    // The loop stops as soon as the state reads Ready; this short extra run gives the screen time
    // to react before the button is read.
    RunSeconds(0.1);
    EXPECT_TRUE(button->interactable);
}

TEST_F(ManagerScreen, AHireIntoAnEmptySlotStartsWorkAndALaterOneWaitsOffDuty) {
    Database save = Save(1, 1e9);
    StartGame(save);
    OpenFloor(0);
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
    ASSERT_EQ(Roster().size(), 1u);
    EXPECT_TRUE(Roster()[0].assign);
    EXPECT_TRUE(FloorSlot(0)->hasManager);
    // Compares addresses, not contents: a seat holding a copy would miss later changes to the
    // roster entry.
    EXPECT_EQ(FloorSlot(0)->managerProfile, &Roster()[0]);
    EXPECT_TRUE(Shown(AssignedCard()));
    EXPECT_TRUE(Shown(std::string(kContent) + "Kitchen_0/Manager/Activate")); // ready
    EXPECT_TRUE(Shown(std::string(kContent) + "Kitchen_0/Manager/Figure"));
    EXPECT_FALSE(Shown(std::string(kContent) + "Kitchen_0/Manager/Empty"));
    // The floor's cooks now go on by themselves.
    EXPECT_FALSE(Gm()->kitchenController[0]->transporterController[0]->isIdle);

    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
    ASSERT_EQ(Roster().size(), 2u);
    EXPECT_FALSE(Roster()[1].assign);
    EXPECT_TRUE(Shown(OffDuty(0)));
    // A card has both an Assigned and an Unassigned child, and the manager's duty decides which of
    // them is visible.
    EXPECT_FALSE(Shown(OffDuty(0) + "Assigned"));
    EXPECT_TRUE(Shown(OffDuty(0) + "Unassigned/Sell"));
    // A manager on duty is not offered for sale.
    EXPECT_FALSE(Shown(AssignedCard() + "Unassigned/Sell"));
    // If the roster moves its entries as it grows, a seat filled by the first hire would be left
    // pointing at the old place, hence the check after the second.
    EXPECT_TRUE(SlotsPointIntoTheRoster());
}

TEST_F(ManagerScreen, AnAdvertHireIsFreeNeverJuniorAndStillCounts) {
    // With no cash at all, a hire that goes through cannot have been paid for.
    Database save = Save(1, 0);
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Elevator/Manager"));
    const std::string before = Label(std::string(kScreen) + "Hire/Price");
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(Tap(std::string(kScreen) + "HireFree"));
        WatchAdvert();
    }
    ASSERT_EQ(Roster().size(), 12u);
    for (const ManagerProfile& p : Roster()) {
        EXPECT_EQ(p.price, 0);
        EXPECT_NE(p.experience, Experience::Junior);
        EXPECT_EQ(p.location, Location::Elevator);
    }
    EXPECT_EQ(Db().cash, 0);
    EXPECT_EQ(Db().Current().elevatorRecruitment, 12);
    // Free hires raise the same counter that sets the cash price, so the label must move although
    // nothing was spent.
    EXPECT_NE(Label(std::string(kScreen) + "Hire/Price"), before);
    EXPECT_TRUE(SlotsPointIntoTheRoster());
}

TEST_F(ManagerScreen, NoAdvertMeansAWarningAndNoHire) {
    Database save = Save(1, 0);
    StartGame(save);
    ads->SetFill(false);
    OpenFloor(0);
    ASSERT_TRUE(Tap(std::string(kScreen) + "HireFree"));
    // Waits as long as a real advert would take, so that a hire granted late by mistake would
    // still be caught.
    WatchAdvert();
    EXPECT_TRUE(Roster().empty());
    EXPECT_EQ(Label("UI/Notification/Warning/Text"), "No available video at the moment.");
}

// A manager hired for an advert cost nothing: the sale says so and offers no advert for 100% of 0.
TEST_F(ManagerScreen, AFreeHireSellsWithoutAnAdvertOffer) {
    Database save = Save(1, 0);
    ManagerProfile freeOne = Manager(Location::Kitchen, ManagerSkill::CookingSpeed, false);
    freeOne.price = 0;
    ManagerProfile paid = freeOne;
    paid.price = 40;
    // The list runs opposite to the roster: freeOne at index 0 is card 1, and paid at index 1 is
    // card 0.
    save.Current().profile = {freeOne, paid};
    save.Current().kitchenRecruitment = 2;
    StartGame(save);
    OpenFloor(0);
    ASSERT_TRUE(Tap(OffDuty(1) + "Unassigned/Sell")); // the free one (newest on top)
    EXPECT_EQ(Label("UI/SellManagerPopup/Popup/Panel/Price"), "free");
    EXPECT_FALSE(Shown("UI/SellManagerPopup/Popup/Panel/SellFull"));
    EXPECT_TRUE(Shown("UI/SellManagerPopup/Popup/Panel/SellHalf"));
    ASSERT_TRUE(Tap("UI/SellManagerPopup/Popup/Panel/SellHalf"));
    // With the free manager gone the paid one is the only card left, still at position 0.
    ASSERT_TRUE(Tap(OffDuty(0) + "Unassigned/Sell"));
    EXPECT_EQ(Label("UI/SellManagerPopup/Popup/Panel/Price"), "40");
    EXPECT_TRUE(Shown("UI/SellManagerPopup/Popup/Panel/SellFull"));
}

TEST_F(ManagerScreen, SellingHalfRoundsToEvenAndFullPriceNeedsAnAdvert) {
    Database save = Save(1, 0);
    ManagerProfile a = Manager(Location::Kitchen, ManagerSkill::CookingSpeed, false);
    // An odd price puts the half on a tie: 25 / 2 = 12.5, which plain rounding up would turn into
    // 13.
    a.price = 25;
    ManagerProfile b = a;
    b.price = 77;
    save.Current().profile = {a, b};
    save.Current().kitchenRecruitment = 2;
    StartGame(save);
    OpenFloor(0);
    // Newest on top: Card_0 is the 77-cash manager.
    ASSERT_TRUE(Tap(OffDuty(1) + "Unassigned/Sell"));
    EXPECT_EQ(Label("UI/SellManagerPopup/Popup/Panel/Price"), "25");
    ASSERT_TRUE(Tap("UI/SellManagerPopup/Popup/Panel/SellHalf"));
    EXPECT_EQ(Db().cash, 12); // 12.5 to the even 12
    ASSERT_EQ(Roster().size(), 1u);
    EXPECT_EQ(Roster()[0].price, 77);
    // A sale does not lower the counter, so selling managers never makes the next hire cheaper.
    EXPECT_EQ(Db().Current().kitchenRecruitment, 2);
    EXPECT_FALSE(Shown("UI/SellManagerPopup/Popup"));
    EXPECT_EQ(Label("UI/Notification/Warning/Text"), "Manager sold for <color=#FBFF00FF>" +
                                                         GameUtilities::Currencies::Convert(12) +
                                                         "</color> coin");
    EXPECT_FALSE(Shown(OffDuty(1)));

    ASSERT_TRUE(Tap(OffDuty(0) + "Unassigned/Sell"));
    ASSERT_TRUE(Tap("UI/SellManagerPopup/Popup/Panel/SellFull"));
    EXPECT_EQ(Roster().size(), 1u); // not before the advert ends
    WatchAdvert();
    EXPECT_EQ(Db().cash, 12 + 77);
    EXPECT_TRUE(Roster().empty());

    // Gone from the next save too.
    Restart(10);
    EXPECT_TRUE(Roster().empty());
    EXPECT_EQ(Db().Current().kitchenRecruitment, 2);
}

TEST_F(ManagerScreen, AssigningOntoAnOccupiedSlotSendsTheBoostingManagerToRest) {
    Database save = Save(1, 0);
    save.Current().profile = {Manager(Location::Restaurant, ManagerSkill::WalkingSpeed, true),
                              Manager(Location::Restaurant, ManagerSkill::LoadingSpeed, false)};
    StartGame(save);
    ASSERT_TRUE(Tap(std::string(kContent) + "Restaurant/Manager/Activate"));
    // Five seconds in, the boost is still running when the other manager takes the seat.
    RunSeconds(5);
    ASSERT_TRUE(Tap(std::string(kContent) + "Restaurant/Manager"));
    ASSERT_TRUE(Tap(OffDuty(0) + "Unassigned/Assign"));
    const ManagerProfile& first = Roster()[0];
    const ManagerProfile& second = Roster()[1];
    EXPECT_FALSE(first.assign);
    EXPECT_EQ(first.state, ManagerState::Cooldown);
    // No game time is run between the swap and this check, so the cooldown still reads the 300 it
    // starts from.
    EXPECT_EQ(first.remainingTime, 300);
    EXPECT_TRUE(second.assign);
    EXPECT_EQ(RestaurantSlot()->managerProfile, &second);
    // The boost ends with its manager: the multiplier is back at the neutral 1, and the newcomer's
    // own skill has not been activated.
    EXPECT_EQ(Gm()->restaurant->boostController->walkingSpeedBoost, 1.0f);
    EXPECT_TRUE(Shown(OffDuty(0)));
    EXPECT_TRUE(Shown(AssignedCard()));
}

TEST_F(ManagerScreen, OffDutyKitchenManagersShowOnEveryFloorAndFollowTheFloorTheyArePutOn) {
    Database save = Save(2, 1e9);
    StartGame(save);
    OpenFloor(0);
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire")); // onto floor 0
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire")); // off duty
    ASSERT_TRUE(Tap(std::string(kScreen) + "Close"));
    OpenFloor(1);
    EXPECT_FALSE(Shown(AssignedCard()));
    EXPECT_TRUE(Shown(OffDuty(0)));
    ASSERT_TRUE(Tap(OffDuty(0) + "Unassigned/Assign"));
    // This manager was hired from floor 0's screen, so assigning has to rewrite the floor to the
    // one whose screen is open; the pointer check below covers the seat's side.
    EXPECT_EQ(Roster()[1].kitchenFloor, 1);
    EXPECT_EQ(FloorSlot(1)->managerProfile, &Roster()[1]);
    EXPECT_TRUE(SlotsPointIntoTheRoster());
}

TEST_F(ManagerScreen, SlotsFollowTheRosterThroughManyHiresAndASale) {
    // Enough cash that none of the twenty rising prices is refused.
    Database save = Save(3, 1e30);
    StartGame(save);
    const std::vector<std::string> seats = {"Kitchen_0", "Kitchen_1", "Kitchen_2", "Elevator", "Restaurant"};
    // Round 0 fills the five seats and the three later rounds add fifteen managers off duty, which
    // makes the 20 counted below.
    for (int round = 0; round < 4; ++round)
        for (const std::string& seat : seats) {
            ASSERT_TRUE(Tap(std::string(kContent) + seat + "/Manager"));
            ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
            ASSERT_TRUE(SlotsPointIntoTheRoster()) << seat << " round " << round;
            ASSERT_TRUE(Tap(std::string(kScreen) + "Close"));
        }
    ASSERT_EQ(Roster().size(), 20u);
    // Selling an early entry shifts every later one.
    ASSERT_TRUE(Tap(std::string(kContent) + "Kitchen_0/Manager"));
    ASSERT_TRUE(Tap(OffDuty(2) + "Unassigned/Sell"));
    ASSERT_TRUE(Tap("UI/SellManagerPopup/Popup/Panel/SellHalf"));
    EXPECT_EQ(Roster().size(), 19u);
    EXPECT_TRUE(SlotsPointIntoTheRoster());
    // The stations' skills still reach their managers.
    ASSERT_TRUE(Tap(std::string(kScreen) + "Close"));
    ASSERT_TRUE(Tap(std::string(kContent) + "Restaurant/Manager/Activate"));
    // Reads the state through the seat's own pointer, so a seat left on the wrong entry after the
    // sale would show here.
    EXPECT_EQ(RestaurantSlot()->managerProfile->state, ManagerState::Boosting);
    // And the idle income now counts the fully managed chain.
    EXPECT_GT(Db().Current().idleCash, 0);
}

TEST_F(ManagerScreen, TheSixthTutorialStepEndsWithACashHireEvenWhenRefused) {
    Database save = Save(1, 0);
    // Steps 1 to 5 are marked done so that the sixth is the one in progress.
    save.tutorialCompleted = {1, 2, 3, 4, 5};
    StartGame(save);
    OpenFloor(0);
    // No hand on a hire out of reach; it comes and goes with the cash.
    EXPECT_FALSE(Shown(std::string(kScreen) + "Tutorial6"));
    Gm()->SetCash(1e9);
    EXPECT_TRUE(Shown(std::string(kScreen) + "Tutorial6"));
    Gm()->SetCash(-1e9);
    EXPECT_FALSE(Shown(std::string(kScreen) + "Tutorial6"));
    // The tap itself completes the step: the roster stays empty, yet step 6 counts as done, so a
    // player short of cash is not held in the tutorial.
    ASSERT_TRUE(Tap(std::string(kScreen) + "Hire"));
    EXPECT_TRUE(Roster().empty());
    EXPECT_FALSE(Shown(std::string(kScreen) + "Tutorial6"));
    EXPECT_TRUE(Gm()->IsDoneTutorial(6));
}

// Which seat is which: an empty seat names its station.
TEST_F(ManagerScreen, EmptySeatsNameTheirStation) {
    // Three floors, so that Kitchen_2 exists, and no managers, so that each seat shows its Empty
    // part.
    StartGame(Save(3));
    // Kitchen paths count from 0 and captions from 1, so Kitchen_2 reads "Floor 3"; the other two
    // stations go by their own names.
    const std::pair<const char*, const char*> seats[] = {{"Elevator", "Elevator"},
                                                         {"Restaurant", "Restaurant"},
                                                         {"Kitchen_0", "Floor 1"},
                                                         {"Kitchen_2", "Floor 3"}};
    for (auto [station, caption] : seats)
        EXPECT_EQ(Label(std::string(kContent) + station + "/Manager/Empty/Caption"), caption) << station;
}

} // namespace
