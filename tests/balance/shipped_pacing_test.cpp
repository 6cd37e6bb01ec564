// The shipped balance keeps the pace docs/balance.md promises, as the active and the greedy player
// find it in the first hour: no wait between two purchases over 3 minutes, the first barrier
// reached in 10 to 15 minutes and removed by 25, floor 8 within the hour, and neither player
// reaching those three more than 1.3 times later than the other; with adverts the active player's
// come 20 to 40% sooner. Three hours of game, played in about a second. And an advert at the first
// barrier is worth its few seconds: it takes at least half a minute off, and a handful of them clear
// the removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "balance/balance_run.h"
#include "state/configuration_loader.h"

namespace {

BalanceRecord Play(BalanceStrategy strategy, bool ads) {
    BalanceOptions o;
    o.strategy = strategy;
    o.ads = ads;
    o.hours = 1;
    o.contentDir = KT_CONTENT_DIR;
    return RunBalance(o);
}

double At(const BalanceRecord& r, const std::string& milestone) {
    const BalanceMilestone* m = r.Find(milestone);
    EXPECT_NE(m, nullptr) << milestone << " is not reached in " << r.runName << "\n" << MilestoneMarkdown(r);
    return m ? m->time : 1e9;
}

const char* const kMilestones[] = {"Barrier 1 reached", "Barrier 1 removed", "Floor 8"};

TEST(ShippedBalance, PacesTheFirstHourAsPromised) {
    const BalanceRecord active = Play(BalanceStrategy::Active, false);
    const BalanceRecord greedy = Play(BalanceStrategy::Greedy, false);
    const BalanceRecord ads = Play(BalanceStrategy::Active, true);
    SCOPED_TRACE(MilestoneMarkdown(active) + "\n" + MilestoneMarkdown(greedy) + "\n" +
                 MilestoneMarkdown(ads));

    for (const BalanceRecord* plain : {&active, &greedy}) {
        SCOPED_TRACE(plain->runName);
        EXPECT_LE(plain->LongestWait(3600).Length(), 180);
        EXPECT_GE(At(*plain, "Barrier 1 reached"), 10 * 60);
        EXPECT_LE(At(*plain, "Barrier 1 reached"), 15 * 60);
        EXPECT_LE(At(*plain, "Barrier 1 removed"), 25 * 60);
        EXPECT_LE(At(*plain, "Floor 8"), 60 * 60);
    }
    for (const char* milestone : kMilestones) {
        SCOPED_TRACE(milestone);
        const double a = At(active, milestone);
        const double g = At(greedy, milestone);
        EXPECT_LE(std::max(a, g), 1.3 * std::min(a, g)) << "active " << a << " s, greedy " << g << " s";
        const double share = At(ads, milestone) / a;
        EXPECT_GE(share, 0.6);
        EXPECT_LE(share, 0.8);
    }
}

TEST(ShippedBalance, AnAdvertTakesAWorthwhileShareOffTheFirstRemoval) {
    const Configuration c = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    ASSERT_FALSE(c.barrier.empty());
    const Configuration::Barrier& first = c.barrier.front();
    EXPECT_GE(first.reduceProcessTime, 30);
    // Rounded up: the advert that brings the removal to zero counts.
    const int adverts = (first.unlockDuration + first.reduceProcessTime - 1) / first.reduceProcessTime;
    EXPECT_LE(adverts, 6) << first.unlockDuration << " s of removal, " << first.reduceProcessTime
                          << " s per advert";
}

} // namespace
