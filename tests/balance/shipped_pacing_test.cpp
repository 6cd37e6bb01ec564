// The shipped balance keeps the pace docs/balance.md promises, as the active player finds it in
// the first hour: no wait between two purchases over 3 minutes, the first barrier reached in 10 to
// 15 minutes and removed by 25, floor 8 within the hour; with adverts those three come 20 to 40%
// sooner. Two hours of game, played in about a second.
#include <gtest/gtest.h>

#include <string>

#include "balance/balance_run.h"

namespace {

BalanceRecord Play(bool ads) {
    BalanceOptions o;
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

TEST(ShippedBalance, PacesTheFirstHourAsPromised) {
    const BalanceRecord plain = Play(false);
    const BalanceRecord ads = Play(true);
    SCOPED_TRACE(MilestoneMarkdown(plain) + "\n" + MilestoneMarkdown(ads));

    EXPECT_LE(plain.LongestWait(3600).Length(), 180);
    EXPECT_GE(At(plain, "Barrier 1 reached"), 10 * 60);
    EXPECT_LE(At(plain, "Barrier 1 reached"), 15 * 60);
    EXPECT_LE(At(plain, "Barrier 1 removed"), 25 * 60);
    EXPECT_LE(At(plain, "Floor 8"), 60 * 60);
    for (const char* milestone : {"Barrier 1 reached", "Barrier 1 removed", "Floor 8"}) {
        SCOPED_TRACE(milestone);
        const double share = At(ads, milestone) / At(plain, milestone);
        EXPECT_GE(share, 0.6);
        EXPECT_LE(share, 0.8);
    }
}

} // namespace
