// The restaurant on the real scene: waiters sharing the elevator's pile, deliveries paid with
// the income multiplier, the floating amount.
#include "economy/jump_cash.h"
#include "economy/waiter_controller.h"
#include "platform/figure.h"
#include "station_fixture.h"

namespace {

class RestaurantScene : public StationScene {
protected:
    bool AllIdle() {
        for (WaiterController* w : Restaurant()->waiterController)
            if (!w->isIdle)
                return false;
        return true;
    }
};

TEST_F(RestaurantScene, TwoWaitersAtAPileSmallerThanATray) {
    // Level 2: two waiters, 66 a tray. The first to finish loading takes all 30; the second
    // finds nothing, carries nothing and delivers nothing.
    Build([](Database& db) {
        db.Current().restaurant.level = 2;
        db.Current().elevator.cash = 30;
    });
    ASSERT_EQ(Restaurant()->waiterController.size(), 2u);
    const double before = Db().cash;
    Tap("Restaurant/Tap");
    bool bothLoading = false;
    ASSERT_TRUE(RunUntil([&] {
        bothLoading = bothLoading || Elevator()->processCount == 2;
        return AllIdle();
    }));
    EXPECT_TRUE(bothLoading); // the second one was on its way, so it arrived while the first loaded
    EXPECT_EQ(Db().cash - before, 30);
    EXPECT_EQ(Db().Current().elevator.cash, 0);
    EXPECT_EQ(Elevator()->processCount, 0);
    EXPECT_FALSE(Shown("Elevator/Pile/ProductFX"));
    EXPECT_EQ(Restaurant()->waiterController[0]->totalCashTransfer +
                  Restaurant()->waiterController[1]->totalCashTransfer,
              30);
}

TEST_F(RestaurantScene, AWaiterCarriesAtMostATrayAndShowsWhatItCarries) {
    Build([](Database& db) { db.Current().elevator.cash = 200; });
    WaiterController* waiter = Restaurant()->waiterController[0];
    Tap("Restaurant/Tap");
    ASSERT_TRUE(RunUntil([&] { return waiter->figure->CurrentClip() == "Run_02"; }));
    EXPECT_EQ(waiter->totalCashTransfer, 60);
    EXPECT_TRUE(waiter->cashText->gameObject().ActiveInHierarchy());
    EXPECT_EQ(waiter->cashText->text, "60");
    EXPECT_EQ(Db().Current().elevator.cash, 140);
    ASSERT_TRUE(RunUntil([&] { return AllIdle(); }));
    EXPECT_FALSE(waiter->cashText->gameObject().ActiveInHierarchy());
    EXPECT_EQ(Db().cash, 1000 + 60);
}

TEST_F(RestaurantScene, TappingTwiceStartsEachIdleWaiterOnce) {
    Build([](Database& db) {
        db.Current().restaurant.level = 2;
        db.Current().elevator.cash = 500;
    });
    Tap("Restaurant/Tap");
    Tap("Restaurant/Tap");
    ASSERT_TRUE(RunUntil([&] { return AllIdle(); }));
    EXPECT_EQ(Db().Current().elevator.cash, 500 - 2 * 66); // level 2: 60 × 1.1 a tray
    RunSeconds(10);
    EXPECT_EQ(Db().Current().elevator.cash, 368); // no manager: nobody goes again
}

TEST_F(RestaurantScene, ADeliveryIsPaidTimesTheIncomeMultiplierAndFloatsThePaidAmount) {
    config.boost.onlineBoostEffective = 2;
    withBoosts = true;
    Build();
    ASSERT_EQ(gm->boostManager->totalEffective, 2);
    const double before = Db().cash;
    Restaurant()->SetCash(120);
    EXPECT_EQ(Db().cash - before, 240);
    platform::GameObject* jump = At("Restaurant/JumpCash/JumpCash");
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(jump->ActiveInHierarchy());
    EXPECT_EQ(jump->GetComponent<JumpCash>()->cashText->text, "240");
    // It leaves when its clip has played (1.2 s).
    RunSeconds(1.1);
    EXPECT_TRUE(jump->ActiveInHierarchy());
    RunSeconds(0.2);
    EXPECT_FALSE(jump->ActiveInHierarchy());
    // A delivery of nothing pays nothing and shows nothing.
    Restaurant()->SetCash(0);
    EXPECT_FALSE(jump->ActiveInHierarchy());
}

// Deliveries in quick succession float as a stack: no amount covers another while they rise.
TEST_F(RestaurantScene, QuickDeliveriesFloatWithoutCoveringEachOther) {
    Build();
    for (int i = 0; i < 4; ++i) {
        Restaurant()->SetCash(100 + i);
        RunSeconds(0.1);
    }
    platform::GameObject* holder = At("Restaurant/JumpCash");
    ASSERT_NE(holder, nullptr);
    std::vector<platform::Rect> shown;
    for (std::size_t i = 0; i < holder->ChildCount(); ++i)
        if (holder->Child(i)->ActiveInHierarchy())
            shown.push_back(holder->Child(i)->WorldRect());
    ASSERT_EQ(shown.size(), 4u);
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            const bool apart = shown[a].y + shown[a].h <= shown[b].y + 0.01f ||
                               shown[b].y + shown[b].h <= shown[a].y + 0.01f;
            EXPECT_TRUE(apart) << a << " and " << b << " overlap";
        }
}

} // namespace
