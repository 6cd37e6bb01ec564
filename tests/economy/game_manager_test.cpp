// The game manager's start-up from a save, the opening of floors, the idle rate, the repair of
// values a save should never hold, and the tutorial steps the stations show.
#include <cmath>
#include <limits>

#include "economy/transporter_controller.h"
#include "managers/manager_controller.h"
#include "station_fixture.h"

namespace {

// ---- idle rate ----------------------------------------------------------------------------------

using Limit = GameManager::IdleLimit;
using GameManagerScene = StationScene;

// One row of the idle-rate table. The two vectors run in parallel, so floorManaged needs an entry
// for each entry of extraction. The transport values and the extractions are flows before
// idleCashRate is applied, and rate is the whole amount expected after the share and the rounding.
struct IdleCase {
    const char* name;
    std::vector<double> extraction; // per floor
    std::vector<bool> floorManaged;
    bool elevatorManaged, restaurantManaged;
    double elevatorTransport, restaurantTransport;
    // A percentage: with a flow of 90 and a share of 50, the expected rate is 45.
    int idleCashRate;
    double rate;
    GameManager::IdleLimit limit; // what the top bar names as holding the rate back
};

// WithParamInterface adds GetParam to the scene fixture without bringing in a second test base
// class, which TestWithParam would do.
class IdleRate : public StationScene, public ::testing::WithParamInterface<IdleCase> {};

// Works in two stages. The save decides who is managed while the scene is built, then the station
// figures are overwritten with the row's numbers and IdleCashCompute is called directly, so the
// result depends on the row and not on what level 1 stations happen to produce.
TEST_P(IdleRate, IsTheManagedFlowTimesTheIdleShare) {
    const IdleCase& c = GetParam();
    // Set ahead of Build so that the scene starts with the row's share.
    config.general.idleCashRate = c.idleCashRate;
    Build([&](Database& db) {
        db.Current().idleCash = 42; // stands until the first recomputation
        // Unmanaged floors get a record too. This keeps floor i matched to extraction[i] and lets
        // a row show that an existing floor without a manager adds nothing.
        for (std::size_t i = 0; i < c.extraction.size(); ++i) {
            db.Current().kitchen.push_back(FloorRecord(static_cast<int>(i)));
            if (c.floorManaged[i])
                db.Current().profile.push_back(Manager(Location::Kitchen, static_cast<int>(i)));
        }
        if (c.elevatorManaged)
            db.Current().profile.push_back(Manager(Location::Elevator));
        if (c.restaurantManaged)
            db.Current().profile.push_back(Manager(Location::Restaurant));
    });
    // Building the scene with floors and managers must leave the saved rate alone, so 42 is still
    // there. It also proves that the value checked further down comes from the explicit call.
    EXPECT_EQ(Db().Current().idleCash, 42);
    // The floors exist only once the scene is built, so their figures can't be set in the save
    // callback above.
    for (std::size_t i = 0; i < c.extraction.size(); ++i)
        Floor(i)->kitchenProperties.totalExtraction = c.extraction[i];
    Elevator()->elevatorProperties.transportation = c.elevatorTransport;
    Restaurant()->restaurantProperties.transportation = c.restaurantTransport;
    // No rate is negative, so -1 left in place means that the event never fired. A row expecting 0
    // therefore still proves that a rate of 0 is announced.
    double announced = -1;
    gm->onIdleCashChange.Subscribe(this, [&](double rate) { announced = rate; });
    gm->IdleCashCompute();
    // Exact comparison of doubles works here because the rate is rounded to a whole number.
    EXPECT_EQ(Db().Current().idleCash, c.rate);
    EXPECT_EQ(announced, c.rate);
    EXPECT_EQ(gm->idleLimit, c.limit);
}

// A transport of 1e9 takes that station out of the contest, leaving the kitchens as the narrow
// part. The rate is the least of the three flows times the share: for
// TheRestaurantLimitsItFurther, the floors give 250, the elevator 120 and the restaurant 90, so 90
// at 50 percent is 45. Without a manager on the elevator, the restaurant or at least one floor,
// the rate is 0 and the limit is None. The last argument turns each row's name into the test's
// name, so names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleRate,
    ::testing::Values(
        IdleCase{"HalfRoundsToEvenDown",
                 {100, 150},
                 {true, true},
                 true,
                 true,
                 1e9,
                 1e9,
                 1,
                 2,
                 Limit::Kitchens}, // 2.5
        IdleCase{"HalfRoundsToEvenUp",
                 {200, 150},
                 {true, true},
                 true,
                 true,
                 1e9,
                 1e9,
                 1,
                 4,
                 Limit::Kitchens}, // 3.5
        IdleCase{"OnlyManagedFloorsCount",
                 {100, 150},
                 {true, false},
                 true,
                 true,
                 1e9,
                 1e9,
                 100,
                 100,
                 Limit::Kitchens},
        IdleCase{
            "NoRestaurantManagerNoIdleIncome", {100}, {true}, true, false, 1e9, 1e9, 100, 0, Limit::None},
        IdleCase{"NoElevatorManagerNoIdleIncome", {100}, {true}, false, true, 1e9, 1e9, 100, 0, Limit::None},
        IdleCase{"TheElevatorLimitsTheFlow",
                 {100, 150},
                 {true, true},
                 true,
                 true,
                 120,
                 1e9,
                 100,
                 120,
                 Limit::Elevator},
        IdleCase{"TheRestaurantLimitsItFurther",
                 {100, 150},
                 {true, true},
                 true,
                 true,
                 120,
                 90,
                 50,
                 45,
                 Limit::Restaurant},
        // Equal parts: raising the kitchens or the cabin alone would not lift the rate.
        IdleCase{"ATieNamesTheLaterPart",
                 {60, 60},
                 {true, true},
                 true,
                 true,
                 120,
                 120,
                 100,
                 120,
                 Limit::Restaurant},
        IdleCase{"NoManagedFloorNothingFlows", {100}, {false}, true, true, 1e9, 1e9, 100, 0, Limit::None}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return p.param.name; });

// A tap on the away rate points at what holds it back, with the building scrolled to it, and the
// hand goes after a few seconds. The kitchens' hand goes to the managed floor of the lowest level.
TEST_F(GameManagerScene, TheLimitingStationIsPointedAtAndScrolledTo) {
    // Floor index 4 alone has level 1 and the others 20, so the lowest managed level has one clear
    // owner, and it lies far enough down that the building has to scroll.
    Build([](Database& db) {
        for (int i = 0; i < 6; ++i) {
            db.Current().kitchen.push_back(FloorRecord(i));
            db.Current().kitchen.back().level = i == 4 ? 1 : 20;
            db.Current().profile.push_back(Manager(Location::Kitchen, i));
        }
        db.Current().profile.push_back(Manager(Location::Elevator));
        db.Current().profile.push_back(Manager(Location::Restaurant));
    });
    auto* scroll = engine.Find("UI/Building/Viewport")->GetComponent<platform::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Equal extraction on all six floors means that the pick can't come from the smallest output,
    // only from the level. Together they give 60, far below the 1e9 of the other two stations, so
    // the kitchens are the limit.
    for (std::size_t i = 0; i < 6; ++i)
        Floor(i)->kitchenProperties.totalExtraction = 10;
    Elevator()->elevatorProperties.transportation = 1e9;
    Restaurant()->restaurantProperties.transportation = 1e9;
    // PointAtIdleLimit relies on the limit found by the latest computation, so this has to come
    // first, and again after a station's figures change.
    gm->IdleCashCompute();
    ASSERT_EQ(gm->idleLimit, Limit::Kitchens);
    EXPECT_EQ(scroll->offset, 0);
    gm->PointAtIdleLimit();
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(Shown("Kitchen_4/LimitHand"));
    EXPECT_FALSE(Shown("Kitchen_0/LimitHand"));
    EXPECT_GT(scroll->offset, 0) << "floor 5 lies below the first view";
    // Long enough for the hand to be gone. The scroll offset isn't checked again until the next
    // target is pointed at.
    RunSeconds(4.5);
    EXPECT_FALSE(Shown("Kitchen_4/LimitHand"));

    // Then the restaurant: the view goes back up to it, and only its hand shows.
    Restaurant()->restaurantProperties.transportation = 5;
    // The restaurant's 5 is now below the kitchens' 60, which moves the limit.
    gm->IdleCashCompute();
    ASSERT_EQ(gm->idleLimit, Limit::Restaurant);
    gm->PointAtIdleLimit();
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(Shown("Restaurant/LimitHand"));
    EXPECT_FALSE(Shown("Kitchen_4/LimitHand"));
    // The restaurant sits in the first view, so pointing at it must bring the offset back to
    // exactly 0, where it began.
    EXPECT_EQ(scroll->offset, 0);
}

// ---- opening floors -----------------------------------------------------------------------------

TEST_F(GameManagerScene, FloorsOpenInOrderAndEarlierFloorsKeepTheirRecords) {
    Build();
    EXPECT_TRUE(gm->kitchenController.empty());
    // Each call adds one floor at the end of the save's list and builds its station in the scene,
    // so the position in the list, the record's floor and the number in the object's name must
    // agree.
    for (int i = 0; i < 3; ++i)
        gm->UnlockKitchen();
    ASSERT_EQ(Db().Current().kitchen.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const KitchenData& k = Db().Current().kitchen[static_cast<std::size_t>(i)];
        EXPECT_EQ(k.floor, i);
        EXPECT_EQ(k.level, 1);
        EXPECT_EQ(k.cash, 0);
        ASSERT_NE(At("Kitchen_" + std::to_string(i)), nullptr);
        // Records and object names count from 0, while the sign shown to the player counts from 1:
        // Kitchen_2 reads "3".
        EXPECT_EQ(LabelAt("Kitchen_" + std::to_string(i) + "/FloorNumber/Value"), std::to_string(i + 1));
    }
    // The save's floor list grew twice under the first floor; it still writes its own entry.
    Floor(0)->SetCash(5);
    EXPECT_EQ(Db().Current().kitchen[0].cash, 5);
    // Floors 0 and 2 are two storeys apart, so 400 means 200 for a storey. The ground check below
    // adds the same 200 to get past the last floor's own height.
    EXPECT_FLOAT_EQ(At("Kitchen_2")->WorldRect().y - At("Kitchen_0")->WorldRect().y, 400);
    // The ground stays under the last floor.
    EXPECT_GE(At("Ground")->WorldRect().y, At("Kitchen_2")->WorldRect().y + 200);
    Tap("Kitchen_2/Tap");
    // The wait ends at the first load put down, so the pile holds one load exactly: 1000 * 10 * 2
    // / 4 = 5000.
    ASSERT_TRUE(RunUntil([&] { return Db().Current().kitchen[2].cash > 0; }));
    EXPECT_EQ(Db().Current().kitchen[2].cash, 1000 * 10.0 * 2 / 4); // floor 2: 10^4 × 2 / 2^2
}

// The parameter says whether the save holds an elevator manager. The unmanaged run is the control:
// the same steps must move nothing.
class FirstFloor : public StationScene, public ::testing::WithParamInterface<bool> {};

// Covers the moment when the first floor gives a waiting manager something to do. The elevator
// must start inside UnlockKitchen itself, since no frame runs between that call and the check.
TEST_P(FirstFloor, AManagedElevatorStartsAsSoonAsTheFirstFloorOpens) {
    const bool managed = GetParam();
    Build([&](Database& db) {
        if (managed)
            db.Current().profile.push_back(Manager(Location::Elevator));
    });
    // Holds for both parameter values: even a managed elevator stays at rest while there is no
    // floor.
    EXPECT_FALSE(Elevator()->transporting); // nothing to serve yet
    gm->UnlockKitchen();
    EXPECT_EQ(Elevator()->transporting, managed);
    // Cash put down after the start is still taken, because loading happens when the cabin
    // arrives. The 100 fits in the level 1 cabin of 150, so one run carries it all. The trip is
    // about 0.5 s down, 1 s loading and 0.5 s up, well within the 5 s.
    Floor(0)->SetCash(100);
    RunSeconds(5);
    EXPECT_EQ(Db().Current().elevator.cash, managed ? 100 : 0);
}

INSTANTIATE_TEST_SUITE_P(Elevator, FirstFloor, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             // Gives the two runs readable names in place of an index.
                             return p.param ? "Managed" : "Unmanaged";
                         });

// No station is tapped in this test, so whatever cash arrives was moved by the managers alone.
TEST_F(GameManagerScene, ASaveWithManagersWorksByItself) {
    Build([](Database& db) {
        db.Current().kitchen = {FloorRecord(0)};
        db.Current().profile = {Manager(Location::Kitchen, 0), Manager(Location::Elevator),
                                Manager(Location::Restaurant)};
    });
    for (ManagerController* slot :
         {Floor(0)->managerController, Elevator()->managerController, Restaurant()->managerController}) {
        // A seat shows either its manager or the empty place, so both objects are checked along
        // with the flag.
        EXPECT_TRUE(slot->hasManager);
        EXPECT_TRUE(slot->targetManager->ActiveSelf());
        EXPECT_FALSE(slot->emptyManager->ActiveSelf());
    }
    const double before = Db().cash;
    // At 4.3 s a round, 60 s has room for about 13 rounds. Asking for 10 leaves time for the first
    // load to pass through kitchen and elevator.
    RunSeconds(60);
    // The waiter is the narrow end: 60 a round of 4.3 s, once the first load has come through.
    EXPECT_GE(Db().cash - before, 60 * 10);
    // Money arrives in whole loads of 60, so a remainder would mean that a partial load was paid
    // or that something else paid in.
    EXPECT_EQ(std::fmod(Db().cash - before, 60), 0);
    // Unassigning stops the floor after its current round; the managed elevator goes on.
    Floor(0)->managerController->ManagerUnassign();
    EXPECT_TRUE(Floor(0)->managerController->emptyManager->ActiveSelf());
    // Unassigning doesn't break off a round under way, so the cook gets time to finish it. The
    // second wait then shows that no new round follows.
    RunSeconds(6);
    EXPECT_TRUE(Floor(0)->transporterController[0]->isIdle);
    RunSeconds(10);
    EXPECT_TRUE(Floor(0)->transporterController[0]->isIdle);
    EXPECT_TRUE(Elevator()->transporting);
}

// With no floor there is nothing to compute an idle rate from, so start-up must keep the saved 17
// and not overwrite it with 0. The elevator's distance falls back to that of a single floor.
TEST_F(GameManagerScene, StartUpWithoutFloorsBuildsNoneAndLeavesTheIdleRate) {
    Build([](Database& db) { db.Current().idleCash = 17; });
    EXPECT_TRUE(gm->kitchenController.empty());
    EXPECT_EQ(At("Kitchen_0"), nullptr);
    EXPECT_FLOAT_EQ(Elevator()->distance, 2);
    EXPECT_EQ(Db().Current().idleCash, 17);
}

// ---- values a save should never hold ----------------------------------------------------------

struct RepairCase {
    // One damaged save. prepare writes the bad value before the scene is built, check looks at the
    // save and the stations right after, and warning is a piece of the text that must have been
    // logged. The callbacks are written outside the fixture, so check gets the scene as an
    // argument.
    const char* name;
    std::function<void(Database&)> prepare;
    std::function<void(StationScene&, Database&)> check;
    const char* warning;
};

// Shares the scene fixture with the other tests and adds only the table row.
class SaveRepair : public StationScene, public ::testing::WithParamInterface<RepairCase> {};

// The checks come before any game time passes, so they see what start-up repaired and not what
// play changed later. The closing 30 s have no check of their own: they would expose a leftover
// bad value that brings the running game down.
TEST_P(SaveRepair, BringsTheValueToTheNearestValidOneAndSaysSo) {
    const RepairCase& c = GetParam();
    Build(c.prepare);
    c.check(*this, Db());
    EXPECT_TRUE(Warned(c.warning)) << "no warning with \"" << c.warning << "\"";
    RunSeconds(30); // and the game runs on
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRepair,
    ::testing::Values(
        RepairCase{"ManagerOnAFloorBeyondTheLast",
                   [](Database& db) {
                       // With floors 0 and 1 built, floor 7 is brought to 1, the last one, and not
                       // to the first.
                       db.Current().kitchen = {StationScene::FloorRecord(0), StationScene::FloorRecord(1)};
                       db.Current().profile = {StationScene::Manager(Location::Kitchen, 7)};
                   },
                   [](StationScene& s, Database& db) {
                       EXPECT_EQ(db.Current().profile[0].kitchenFloor, 1);
                       EXPECT_TRUE(s.Floor(1)->managerController->hasManager);
                       EXPECT_FALSE(s.Floor(0)->managerController->hasManager);
                   },
                   "does not exist"},
        RepairCase{"ManagerOnANegativeFloor",
                   [](Database& db) {
                       // The other end of the range: -3 is brought up to floor 0.
                       db.Current().kitchen = {StationScene::FloorRecord(0)};
                       db.Current().profile = {StationScene::Manager(Location::Kitchen, -3)};
                   },
                   [](StationScene& s, Database& db) {
                       EXPECT_EQ(db.Current().profile[0].kitchenFloor, 0);
                       EXPECT_TRUE(s.Floor(0)->managerController->hasManager);
                   },
                   "does not exist"},
        RepairCase{"KitchenManagerWithNoFloorBuilt",
                   [](Database& db) { db.Current().profile = {StationScene::Manager(Location::Kitchen, 0)}; },
                   [](StationScene&, Database& db) { EXPECT_FALSE(db.Current().profile[0].assign); },
                   "now unassigned"},
        RepairCase{"TwoManagersInOneSlot",
                   [](Database& db) {
                       // The earlier entry keeps the slot and the later one stays in the save,
                       // unassigned. Comparing addresses shows that the elevator works on the
                       // save's own entry and not on a copy.
                       db.Current().profile = {StationScene::Manager(Location::Elevator),
                                               StationScene::Manager(Location::Elevator)};
                   },
                   [](StationScene& s, Database& db) {
                       EXPECT_TRUE(db.Current().profile[0].assign);
                       EXPECT_FALSE(db.Current().profile[1].assign);
                       EXPECT_EQ(s.Elevator()->managerController->managerProfile, &db.Current().profile[0]);
                   },
                   "shares the elevator"},
        RepairCase{"ManagerAtAnUnknownPlace",
                   [](Database& db) {
                       // There is no nearest place for an unknown one, so the manager is
                       // unassigned and not moved into some station.
                       ManagerProfile p = StationScene::Manager(Location::Kitchen);
                       p.location = static_cast<Location>(7);
                       db.Current().profile = {p};
                   },
                   [](StationScene& s, Database& db) {
                       EXPECT_FALSE(db.Current().profile[0].assign);
                       EXPECT_FALSE(s.Restaurant()->managerController->hasManager);
                   },
                   "unknown place"},
        RepairCase{"PilesBelowZeroOrNotANumber",
                   [](Database& db) {
                       // NaN compares false with everything, so a test for "below zero" alone
                       // would let it through. Both kinds of bad pile must end at 0, and the label
                       // shows that the repair came before the pile was drawn.
                       db.Current().kitchen = {StationScene::FloorRecord(0, 1, -5)};
                       db.Current().elevator.cash = std::numeric_limits<double>::quiet_NaN();
                   },
                   [](StationScene& s, Database& db) {
                       EXPECT_EQ(db.Current().kitchen[0].cash, 0);
                       EXPECT_EQ(db.Current().elevator.cash, 0);
                       EXPECT_EQ(s.LabelAt("Kitchen_0/Pile/Cash/Value"), "0");
                   },
                   "not a valid amount"},
        RepairCase{"LevelsOutOfRange",
                   [](Database& db) {
                       // Levels are held between 1 and 100: 0 and -2 rise to 1, and 5000 falls to
                       // 100.
                       db.Current().kitchen = {StationScene::FloorRecord(0, 0)};
                       db.Current().elevator.level = -2;
                       db.Current().restaurant.level = 5000;
                   },
                   [](StationScene&, Database& db) {
                       EXPECT_EQ(db.Current().kitchen[0].level, 1);
                       EXPECT_EQ(db.Current().elevator.level, 1);
                       EXPECT_EQ(db.Current().restaurant.level, 100);
                   },
                   "out of range"},
        RepairCase{"ManagerGradesSkillsAndTimersOutOfRange",
                   [](Database& db) {
                       // Each field is repaired by itself and the manager keeps the post. Values
                       // above the range, 99 and 42, go to LoadExpansion and Master, while -4 goes
                       // to Ready.
                       ManagerProfile p = StationScene::Manager(Location::Elevator);
                       p.skill = static_cast<ManagerSkill>(99);
                       p.state = static_cast<ManagerState>(-4);
                       p.experience = static_cast<Experience>(42);
                       p.remainingTime = -50;
                       db.Current().profile = {p};
                   },
                   [](StationScene& s, Database& db) {
                       const ManagerProfile& p = db.Current().profile[0];
                       EXPECT_EQ(p.skill, ManagerSkill::LoadExpansion);
                       EXPECT_EQ(p.state, ManagerState::Ready);
                       EXPECT_EQ(p.experience, Experience::Master);
                       EXPECT_GE(p.remainingTime, 0);
                       EXPECT_TRUE(s.Elevator()->managerController->hasManager);
                   },
                   "out of range"},
        RepairCase{"AFloorCarryingAnotherNumber",
                   [](Database& db) { db.Current().kitchen = {StationScene::FloorRecord(5)}; },
                   [](StationScene& s, Database& db) {
                       // The position in the list decides, so the single record becomes floor 0
                       // and the sign reads "1".
                       EXPECT_EQ(db.Current().kitchen[0].floor, 0);
                       EXPECT_EQ(s.LabelAt("Kitchen_0/FloorNumber/Value"), "1");
                   },
                   "carries the number"},
        RepairCase{"MoreFloorsThanAKitchenHas",
                   [](Database& db) {
                       // The list is cut from the top: the first 10 records stay, so the last one
                       // is floor 9 with the sign "10". The size is asserted first because the
                       // checks after it rely on that last record.
                       db.Current().kitchen.clear();
                       for (int i = 0; i < 5000; ++i)
                           db.Current().kitchen.push_back(StationScene::FloorRecord(i));
                   },
                   [](StationScene& s, Database& db) {
                       ASSERT_EQ(db.Current().kitchen.size(), 10u); // the fixture's maxFloor
                       EXPECT_EQ(db.Current().kitchen.back().floor, 9);
                       EXPECT_EQ(s.LabelAt("Kitchen_9/FloorNumber/Value"), "10");
                   },
                   "the floors above are dropped"}),
    [](const ::testing::TestParamInfo<RepairCase>& p) { return p.param.name; });

// ---- tutorial steps 2 to 5 ----------------------------------------------------------------------

TEST_F(GameManagerScene, TheMarkersLeadThroughTheFirstRoundTrip) {
    // Step 1 is marked done and its floor is already in the save, so the guide starts at step 2.
    Build([](Database& db) {
        db.tutorialCompleted = {1};
        db.Current().kitchen = {FloorRecord(0)};
    });
    KitchenController* opened = nullptr;
    // This callback belongs to the class, not to one floor, and it holds a reference to a local
    // variable. It is therefore cleared at the end of the test, before that variable is gone.
    KitchenController::showManagerProfile = [&](KitchenController& k) { opened = &k; };
    // Checks all four markers at once, so a hand left over from an earlier step fails as well as a
    // missing one. An empty name matches no marker and so means that none may show.
    auto only = [&](const std::string& marker) {
        for (const char* m :
             {"Kitchen_0/Tutorial2", "Elevator/Tutorial3", "Restaurant/Tutorial4", "Kitchen_0/Tutorial5"})
            EXPECT_EQ(Shown(m), marker == m) << m;
    };
    only("Kitchen_0/Tutorial2");
    EXPECT_EQ(TrackingCount("Tutorial_Start", "Step2"), 1);

    // Step 2 is the one station step finished by the tap itself. The next marker waits for cash in
    // the pile, which leaves a stretch with no hand at all.
    Tap("Kitchen_0/Tap");
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step2"), 1);
    only("");
    ASSERT_TRUE(RunUntil([&] { return Db().Current().kitchen[0].cash > 0; }));
    only("Elevator/Tutorial3");
    EXPECT_GE(TrackingCount("Tutorial_Start", "Step3"), 1);

    Tap("Elevator/Tap");
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step3"), 0); // done by a load brought up, not the tap
    only("");
    ASSERT_TRUE(RunUntil([&] { return Db().Current().elevator.cash > 0; }));
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step3"), 1);
    only("Restaurant/Tutorial4");
    EXPECT_EQ(TrackingCount("Tutorial_Start", "Step4"), 1);

    Tap("Restaurant/Tap");
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step4"), 0); // done by a delivery, not the tap
    only("");
    // Read after the tap but before any frame runs, so the wait below ends on the waiter's first
    // delivery.
    const double before = Db().cash;
    ASSERT_TRUE(RunUntil([&] { return Db().cash > before; }));
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step4"), 1);
    only("Kitchen_0/Tutorial5");
    EXPECT_EQ(TrackingCount("Tutorial_Start", "Step5"), 1);

    Tap("Kitchen_0/Manager");
    // The callback must receive the very floor whose seat was tapped.
    EXPECT_EQ(opened, Floor(0));
    EXPECT_EQ(TrackingCount("Tutorial_Done", "Step5"), 1);
    // No manager screen opened here (the seat's action is caught above), so the seat keeps
    // pointing: the hire is still to come.
    only("Kitchen_0/Tutorial5");
    EXPECT_EQ(Db().tutorialCompleted, (std::vector<int>{1, 2, 3, 4, 5}));
    KitchenController::showManagerProfile = nullptr;
}

// Start-up has to work out the right marker from the completed steps alone, since none of the
// earlier actions happen in this session. A second floor is present to show that the hand isn't
// repeated on each one.
TEST_F(GameManagerScene, AGameLeftMidTutorialPointsWhereItStopped) {
    Build([](Database& db) {
        db.tutorialCompleted = {1, 2, 3, 4};
        db.Current().kitchen = {FloorRecord(0), FloorRecord(1)};
    });
    EXPECT_TRUE(Shown("Kitchen_0/Tutorial5"));
    EXPECT_FALSE(Shown("Kitchen_1/Tutorial5")); // one hand, on the first floor
    EXPECT_FALSE(Shown("Kitchen_0/Tutorial2"));
    EXPECT_FALSE(Shown("Elevator/Tutorial3"));
    Tap("Kitchen_1/Manager");                  // the step ends whichever floor's seat is tapped
    EXPECT_TRUE(Shown("Kitchen_0/Tutorial5")); // the hire (step 6) is still to come there
    EXPECT_FALSE(Shown("Kitchen_1/Tutorial5"));
    // The list is compared as a whole, so a second 5 added by this tap would fail the check.
    Tap("Kitchen_0/Manager"); // and only once
    EXPECT_EQ(Db().tutorialCompleted, (std::vector<int>{1, 2, 3, 4, 5}));
}

} // namespace
