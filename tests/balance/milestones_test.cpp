// The simulator's milestones on the tiny balance (tiny_balance.h), worked out by hand. Times are
// seconds of game time from the first frame. The player first looks at the game on the second
// frame (kFirstLook) and again every 2 s; at that first look the billion buys everything there
// is: floor 1, the three managers, floor 2 (which brings barrier 1 into view), the fourth manager
// and the barrier's removal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balance/balance_run.h"
#include "tiny_balance.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kFirstLook = 2 * kFrame;
constexpr double kLook = 2.0;   // seconds between two looks
constexpr double kAdvert = 5.0; // houseAdsSeconds of the shipped settings
constexpr double kRemoval = 60; // barrier 1's unlockDuration
constexpr double kCooking = 10; // a load of 100 at a working speed of 100 / 10

// A milestone's time, from `after`'s time (the first frame when after is empty), lies in
// [from, to]; a negative to says the milestone must not happen.
struct Expect {
    std::string name;
    std::string after;
    double from, to;
};

struct Case {
    std::string name;
    BalanceStrategy strategy;
    bool ads;
    double playMinutes, awayMinutes;
    std::vector<Expect> expects;
};

// Bought at the first look.
std::vector<Expect> AtFirstLook() {
    std::vector<Expect> e;
    for (const char* m : {"Floor 1", "Floor 2", "Barrier 1 reached", "Barrier 1 started", "Away income"})
        e.push_back({m, "", kFirstLook, kFirstLook});
    // The first cook starts as its manager sits down, walks in a frame, cooks for 10 s and walks
    // back; the cabin and a waiter take a few frames more.
    e.push_back({"First cash", "", kFirstLook + kCooking, kFirstLook + kCooking + 15 * kFrame});
    return e;
}

std::vector<Expect> With(std::vector<Expect> base, const std::vector<Expect>& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Case> kCases = {
    {"Active", BalanceStrategy::Active, false, 3, 20,
     With(AtFirstLook(),
          {// Skills are started before buying, so the managers hired at the first look start theirs at
           // the second.
           {"First skill", "", kFirstLook + kLook, kFirstLook + kLook},
           // The removal's timer counts whole seconds, each landing on a frame.
           {"Barrier 1 removed", "Barrier 1 started", kRemoval, kRemoval + 1},
           // The way opens at the next look; the last two floors are bought at once.
           {"Floor 3", "Barrier 1 removed", 0, kLook + kFrame},
           {"Floor 4", "Floor 3", 0, 0},
           // Floor 4 is the top floor: no barrier stands under it.
           {"Barrier 2 reached", "", 0, -1}})},
    {"ActiveAds", BalanceStrategy::Active, true, 3, 20,
     With(AtFirstLook(),
          {// After buying, the first look plays an advert to shorten the removal; the next look
           // comes a quarter of a second after it has gone, and starts the skills.
           {"First skill", "", kFirstLook + kAdvert, kFirstLook + kAdvert + 0.5 + 2 * kFrame},
           // Each advert takes 5 s and 20 s off: after two, 60 - 2 × 25 = 10 s are left, the third
           // removes the rest, about a quarter to half a second after each advert for the next look.
           {"Barrier 1 removed", "Barrier 1 started", 3 * kAdvert, 3 * kAdvert + 3 * 0.5 + 3 * kFrame},
           {"Floor 3", "Barrier 1 removed", 0, 0.5 + kFrame},
           {"Floor 4", "Floor 3", 0, 0},
           {"Barrier 2 reached", "", 0, -1}})},
    {"Idle", BalanceStrategy::Idle, false, 2, 2,
     With(AtFirstLook(),
          {// No skill is ever started by the idle player.
           {"First skill", "", 0, -1},
           {"Barrier 1 removed", "Barrier 1 started", kRemoval, kRemoval + 1},
           {"Floor 3", "Barrier 1 removed", 0, kLook + kFrame},
           {"Floor 4", "Floor 3", 0, 0}})},
    {"IdleRemovedWhileAway", BalanceStrategy::Idle, false, 0.5, 2,
     With(AtFirstLook(),
          {{"First skill", "", 0, -1},
           // The look at 30 s goes away for 2 minutes with 30 s of the removal left: it is done
           // on the return, within the timer's next second.
           {"Barrier 1 removed", "", kFirstLook + 30 + 120, kFirstLook + 30 + 120 + 1 + kFrame},
           {"Floor 3", "Barrier 1 removed", 0, kLook + kFrame},
           {"Floor 4", "Floor 3", 0, 0}})},
};

class TinyMilestones : public ::testing::TestWithParam<Case> {};

TEST_P(TinyMilestones, HappenWhenWorkedOutByHand) {
    const Case& c = GetParam();
    TinyBalance tiny;
    BalanceOptions o;
    o.strategy = c.strategy;
    o.ads = c.ads;
    o.hours = 4.0 / 60; // four minutes
    o.contentDir = tiny.Dir();
    o.playMinutes = c.playMinutes;
    o.awayMinutes = c.awayMinutes;
    const BalanceRecord record = RunBalance(o);
    // Four minutes, and the frame that follows a return from being away.
    ASSERT_NEAR(record.seconds, 240, 1.5 * kFrame);
    for (const Expect& e : c.expects) {
        SCOPED_TRACE(e.name);
        const BalanceMilestone* m = record.Find(e.name);
        if (e.to < 0) {
            EXPECT_EQ(m, nullptr) << "at " << (m ? m->time : 0);
            continue;
        }
        ASSERT_NE(m, nullptr);
        double base = 0;
        if (!e.after.empty()) {
            const BalanceMilestone* a = record.Find(e.after);
            ASSERT_NE(a, nullptr) << e.after;
            base = a->time;
        }
        EXPECT_GE(m->time - base, e.from - 1e-6);
        EXPECT_LE(m->time - base, e.to + 1e-6);
    }
    // Adverts only when asked for: three to shorten the removal, then some for diamonds.
    if (c.ads)
        EXPECT_GE(record.adverts, 3);
    else
        EXPECT_EQ(record.adverts, 0);
}

INSTANTIATE_TEST_SUITE_P(Strategies, TinyMilestones, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& row) { return row.param.name; });

} // namespace
