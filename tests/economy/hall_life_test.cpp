// The restaurant hall's guests and bursts: guests come in with the deliveries, never more than
// the seats, and are gone once the deliveries stop; with reduced motion neither guests nor bursts.
#include <algorithm>

#include "economy/hall_life.h"
#include "managers/manager_controller.h"
#include "shell/reduced_motion_setting.h"
#include "station_fixture.h"

namespace {

class HallScene : public StationScene {
protected:
    void TearDown() override {
        ReducedMotionSetting::Choose(false);
        StationScene::TearDown();
    }
    void BuildManned() {
        Build([](Database& db) {
            db.Current().kitchen.push_back(FloorRecord(0));
            db.Current().profile = {Manager(Location::Kitchen, 0), Manager(Location::Elevator),
                                    Manager(Location::Restaurant)};
        });
    }
    HallLife& Hall() { return *Restaurant()->hall; }
};

TEST_F(HallScene, GuestsComeWithTheDeliveriesAndLeaveOnceTheyStop) {
    BuildManned();
    ASSERT_NE(Restaurant()->hall, nullptr);
    EXPECT_EQ(Hall().Present(), 0);
    const double before = Db().cash;
    ASSERT_TRUE(RunUntil([&] { return Db().cash > before; }, 60)) << "no delivery";
    // The delivery that paid let a guest in and burst at the counter.
    EXPECT_EQ(Hall().Present(), 1);
    EXPECT_TRUE(Shown("Restaurant/DeliveryFX"));
    EXPECT_TRUE(Shown("Restaurant/Customers/Customer_0"));
    int most = 0;
    for (int i = 0; i < 60 * 60; ++i) {
        RunSeconds(1.0 / 60);
        most = std::max(most, Hall().Present());
    }
    EXPECT_GE(most, 2) << "a delivery every few seconds keeps more than one guest in";
    EXPECT_LE(most, static_cast<int>(Hall().customers.size()));

    // The waiters stop: the last guests leave after their visit.
    Restaurant()->managerController->ManagerUnassign();
    RunSeconds(HallLife::kVisitSeconds + 15);
    EXPECT_EQ(Hall().Present(), 0);
    EXPECT_FALSE(Shown("Restaurant/Customers/Customer_0"));
}

TEST_F(HallScene, ReducedMotionBringsNoGuestsAndNoBursts) {
    BuildManned();
    ReducedMotionSetting::Choose(true);
    const double before = Db().cash;
    bool burst = false;
    for (int i = 0; i < 60 * 40; ++i) {
        RunSeconds(1.0 / 60);
        burst = burst || Shown("Restaurant/DeliveryFX");
        EXPECT_EQ(Hall().Present(), 0);
    }
    EXPECT_GT(Db().cash, before) << "the deliveries go on";
    EXPECT_FALSE(burst);
}

} // namespace
