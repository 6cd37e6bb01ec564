// A save stamped ahead of the clock (the clock set back, or a save from a faster clock) counts as
// no time away, is said once in the log however many timers read it, and is stamped anew at the
// next save moment, so the next absence pays again.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/game_utilities.h"
#include "game_fixture.h"

namespace {

class FutureStamp : public GameFixture {};

TEST_F(FutureStamp, CountsAsNoAbsenceIsLoggedOnceAndIsStampedAnewAtTheNextSave) {
    Database save = NewGame();
    save.Current().idleCash = 10;
    save.Current().boost.boostRemaining = 600;
    save.Current().barrier.state = BarrierState::Process;
    save.Current().barrier.unlockRemaining = 900;
    StartGame(save, -2 * 3600.0); // stamped two hours ahead
    RunFrames(2);

    const auto mentions = std::count_if(warnings.begin(), warnings.end(), [](const std::string& line) {
        return line.find("clock went back") != std::string::npos;
    });
    EXPECT_EQ(mentions, 1) << "offline pay, boosts and barrier all read the stamp";
    EXPECT_GT(Db().Current().boost.boostRemaining, 590) << "no absence was charged";

    Away(1); // the pause saves: the stamp is the time now again
    EXPECT_GE(GameUtilities::DateTime::Offline(Db().Current().dateTime), 0);
    EXPECT_LE(GameUtilities::DateTime::Offline(Db().Current().dateTime), 1);
}

} // namespace
