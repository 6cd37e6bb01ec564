// Flying coins: every payout reaches the balance whole, coin by coin.
#include "economy/coin_item.h"
#include "economy/coin_item_pool.h"
#include "station_fixture.h"

namespace {

// Checks that the coins of a payout add up to its cash and that the balance moves only as coins
// land. CoinShare is first tested as plain arithmetic, then the scene tests send payouts through
// Pool and advance time until no coin is active. They compare the balance with its value before
// the payout, so the starting cash does not matter. The scene must be built before the pool is
// looked up in it.
TEST(CoinShare, EvenRoundedSharesWithTheRestOnTheLastCoin) {
    const struct {
        double cash;
        int count;
        std::vector<double> shares;
    } cases[] = {
        {1000, 3, {333, 333, 334}},
        {1, 10, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},  // a small reward is not rounded away
        {16, 10, {2, 2, 2, 2, 2, 2, 2, 2, 0, 0}}, // shares rounded up never take money back
        {25, 10, {2, 2, 2, 2, 2, 2, 2, 2, 2, 7}}, // 2.5 goes to the even 2
        {72000.5, 4, {18000, 18000, 18000, 18000.5}},
        {5, 1, {5}},
    };
    for (const auto& c : cases) {
        double paid = 0;
        for (int i = 0; i < c.count; ++i) {
            // paid carries the sum of the earlier shares, so the calls must go in coin order: for
            // 16 in 10 coins, 1.6 rounds to 2, eight coins reach 16 and the last two get 0.
            const double share = CoinItemPool::CoinShare(c.cash, c.count, i, paid);
            EXPECT_EQ(share, c.shares[static_cast<std::size_t>(i)]) << c.cash << " coin " << i;
            paid += share;
        }
        EXPECT_EQ(paid, c.cash);
    }
}

class CoinScene : public StationScene {
protected:
    void SetUp() override {
        StationScene::SetUp();
        Build();
        pool = engine.FindObjectOfType<CoinItemPool>();
        target = canvas->CreateChild("Target");
        target->localPosition = {60, 40, 0};
    }
    int CoinsInFlight() const {
        int n = 0;
        for (std::size_t i = 0; i < pool->coinParent->ChildCount(); ++i)
            n += pool->coinParent->Child(i)->ActiveSelf();
        return n;
    }
    CoinItemPool* pool = nullptr;
    platform::GameObject* target = nullptr;
};

TEST_F(CoinScene, APayoutArrivesWholeAsTheCoinsLand) {
    pool->itemCount = 3;
    const double before = Db().cash;
    pool->Pool(target, 1000);
    EXPECT_EQ(Db().cash, before); // nothing until a coin lands
    // Cash must have moved as well, since an empty sky would also hold before the first coin is
    // out.
    ASSERT_TRUE(RunUntil([&] { return CoinsInFlight() == 0 && Db().cash != before; }, 10));
    RunSeconds(0.2);
    EXPECT_EQ(Db().cash - before, 1000);
}

TEST_F(CoinScene, TwoPayoutsRunSideBySide) {
    pool->itemCount = 5;
    const double before = Db().cash;
    pool->Pool(target, 1000);
    RunSeconds(0.1);
    pool->Pool(target, 7);
    RunSeconds(0.1);
    EXPECT_GT(CoinsInFlight(), 5); // both streams fly at once
    ASSERT_TRUE(RunUntil([&] { return CoinsInFlight() == 0; }, 10));
    // With five coins each, 1000 splits into 200s and 7 into 1, 1, 1, 1 and 3.
    EXPECT_EQ(Db().cash - before, 1007);
}

TEST_F(CoinScene, APayoutOfNothingOrOfNoNumberIsRefused) {
    const double before = Db().cash;
    for (double cash :
         {0.0, -50.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        pool->Pool(target, cash);
    RunSeconds(1);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(Db().cash, before);
    EXPECT_TRUE(Warned("refused a payout"));
}

} // namespace
