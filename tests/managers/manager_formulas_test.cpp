// The hire price, the draw of a new manager, the skill look-ups and the level milestones against
// numbers worked out by hand from the test's balance record.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../economy/station_fixture.h"
#include "economy/game_process.h"
#include "foundation/random_center.h"
#include "platform/engine.h"

namespace {

// SetUp hands the process a pointer to config rather than a copy, so a test can change a price,
// weight or row afterwards and the next call works from the new value. The four grade weights add
// up to 100, which lets a draw be read as a percentage.
class ManagerFormulas : public ::testing::Test {
protected:
    void SetUp() override {
        config = StationConfig();
        config.experienceRate = {{50, "a_junior", {1, 1, 1, 1}, {0, 0, 0, 1}, Experience::Junior},
                                 {30, "a_senior", {0, 1, 1, 1}, {0, 0, 1, 1}, Experience::Senior},
                                 {15, "a_expert", {1, 0, 1, 1}, {1, 0, 0, 1}, Experience::Expert},
                                 {5, "a_master", {1, 1, 0, 1}, {0, 1, 0, 1}, Experience::Master}};
        config.skillRate.clear();
        // Rows go in by enum value, so a skill's row can be found by indexing with the skill
        // itself, and the number in a sprite name is that value: LoadingSpeed has on3 and off3.
        // All weights start equal at 10.
        for (int s = 0; s < kManagerSkillCount; ++s)
            config.skillRate.push_back(
                {10, static_cast<ManagerSkill>(s), "on" + std::to_string(s), "off" + std::to_string(s)});
        // Each row holds the effect, the cooldown and the duration, then the skill and grade it
        // belongs to: 20 percent off, 300 s of rest, 60 s of work. Only two pairs are present, so
        // every other pair tests the missing-row answer.
        config.skillEffective = {{20, 300, 60, ManagerSkill::UpgradeCost, Experience::Junior},
                                 {3, 240, 90, ManagerSkill::WalkingSpeed, Experience::Senior}};
        process = engine.CreateObject("GameProcess")->AddComponent<GameProcess>();
        process->configuration = &config;
    }

    // The integer the next draw of [0, total) gives after seeding with seed.
    static int DrawAfter(int seed, int total) {
        // The generator is one shared instance, and this call uses up the draw it reports. A
        // caller must seed again with the same value before running the code that is meant to
        // receive that draw.
        RandomCenter::Instance().InitState(seed);
        return RandomCenter::Instance().GetIntRange(0, total);
    }

    // Members are destroyed in reverse order, so config and clock outlive the engine and the
    // component in it that points at config. The engine takes the clock when constructed, so clock
    // must also be declared before it.
    Configuration config;
    platform::VirtualClock clock;
    platform::Engine engine{clock};
    GameProcess* process = nullptr;
};

// A price is base x factor^count, rounded to a whole number, which is why exact comparison of
// doubles works here. The halves are chosen to tell rounding to even from rounding up: 25 x 0.5 =
// 12.5 must give 12, not 13, while 150 x 2.5^2 = 937.5 gives 938.
TEST_F(ManagerFormulas, HirePriceWidensTheFactorAndRoundsHalvesToEven) {
    const struct {
        int base;
        float factor;
        int count;
        double price;
    } cases[] = {
        {100, 1.15f, 0, 100}, // factor^0
        {100, 1.15f, 3, 152}, // 152.087... with 1.15f widened (152.0875 with an exact 1.15)
        {25, 0.5f, 1, 12},    // 12.5 goes to the even neighbour below
        {7, 0.5f, 1, 4},      // 3.5 goes to the even neighbour above
        {150, 2.5f, 2, 938},  // 937.5
    };
    for (const auto& c : cases) {
        config.kitchen.baseManagerPrice = c.base;
        config.kitchen.hireManagerFactor = c.factor;
        EXPECT_EQ(process->GetManagerPrice(c.count, Location::Kitchen), c.price)
            << c.base << " x " << c.factor << "^" << c.count;
    }
    // Each kind reads its own table; an unknown kind costs nothing.
    config.elevator.baseManagerPrice = 300;
    config.elevator.hireManagerFactor = 3;
    config.restaurant.baseManagerPrice = 200;
    config.restaurant.hireManagerFactor = 2;
    // 300 x 3^2 = 2700 for the elevator and 200 x 2^2 = 800 for the restaurant, so a mix-up of
    // tables would show.
    EXPECT_EQ(process->GetManagerPrice(2, Location::Elevator), 2700);
    EXPECT_EQ(process->GetManagerPrice(2, Location::Restaurant), 800);
    EXPECT_EQ(process->GetManagerPrice(2, static_cast<Location>(9)), 0);
}

// This relies on the grade being the first draw a new profile makes; another draw placed before it
// would shift every result.
TEST_F(ManagerFormulas, ExperienceFollowsTheWeightsAtEveryBoundary) {
    // Rates 50/30/15/5: draws 0-49 Junior, 50-79 Senior, 80-94 Expert, 95-99 Master. Seeds are
    // searched until each edge draw has been seen, then the same seed must give the grade.
    const std::map<int, Experience> edges = {{0, Experience::Junior},  {49, Experience::Junior},
                                             {50, Experience::Senior}, {79, Experience::Senior},
                                             {80, Experience::Expert}, {94, Experience::Expert},
                                             {95, Experience::Master}, {99, Experience::Master}};
    std::set<int> seen;
    // The seed limit keeps the search finite. If an edge draw never turns up, the size check after
    // the loop fails instead of letting the edge go untested.
    for (int seed = 0; seed < 20000 && seen.size() < edges.size(); ++seed) {
        const int r = DrawAfter(seed, 100);
        auto edge = edges.find(r);
        if (edge == edges.end() || seen.count(r))
            continue;
        seen.insert(r);
        // Seeding again rewinds the generator, so the profile receives r itself. For r = 79 the
        // Junior weight of 50 leaves 29, which is below 30 and gives Senior; r = 80 leaves 30 and
        // moves on to Expert.
        RandomCenter::Instance().InitState(seed);
        const ManagerProfile p = process->GetManagerProfile(Location::Kitchen, 10, false);
        EXPECT_EQ(p.experience, edge->second) << "draw " << r;
    }
    EXPECT_EQ(seen.size(), edges.size());
}

TEST_F(ManagerFormulas, AnAdvertHireSkipsTheFirstGrade) {
    // Without entry 0 the weights are 30/15/5 over [0, 50): 0-29 Senior, 30-44 Expert, 45-49 Master.
    const std::map<int, Experience> edges = {{0, Experience::Senior},  {29, Experience::Senior},
                                             {30, Experience::Expert}, {44, Experience::Expert},
                                             {45, Experience::Master}, {49, Experience::Master}};
    std::set<int> seen;
    for (int seed = 0; seed < 20000 && seen.size() < edges.size(); ++seed) {
        // The total is 50 because the Junior weight no longer takes part. A draw of 29 is below 30
        // and gives Senior; 30 leaves 0 for the next weight, which gives Expert.
        const int r = DrawAfter(seed, 50);
        auto edge = edges.find(r);
        if (edge == edges.end() || seen.count(r))
            continue;
        seen.insert(r);
        RandomCenter::Instance().InitState(seed);
        const ManagerProfile p = process->GetManagerProfile(Location::Elevator, 0, true);
        EXPECT_EQ(p.experience, edge->second) << "draw " << r;
    }
    EXPECT_EQ(seen.size(), edges.size());
}

TEST_F(ManagerFormulas, EveryDrawCarriesAPermittedSkillAndEachPermittedSkillTurnsUp) {
    // A fixed seed makes all 9000 draws repeatable, so the tolerance below cannot fail by chance
    // on one run and pass on the next.
    RandomCenter::Instance().InitState(11);
    config.skillRate[static_cast<int>(ManagerSkill::LoadExpansion)].rate = 0; // never drawn
    const struct {
        Location where;
        std::set<ManagerSkill> permitted;
    } cases[] = {
        {Location::Kitchen,
         {ManagerSkill::UpgradeCost, ManagerSkill::WalkingSpeed, ManagerSkill::CookingSpeed}},
        {Location::Elevator,
         {ManagerSkill::UpgradeCost, ManagerSkill::LoadingSpeed, ManagerSkill::MovementSpeed}},
        {Location::Restaurant,
         {ManagerSkill::UpgradeCost, ManagerSkill::WalkingSpeed, ManagerSkill::LoadingSpeed}},
    };
    for (const auto& c : cases) {
        std::map<ManagerSkill, int> count;
        // 3000 draws over three equal skills average 1000 each, with a standard deviation of about
        // 26, so a margin of 150 passes even weights and still catches a skill drawn clearly too
        // often or too rarely.
        for (int i = 0; i < 3000; ++i) {
            const ManagerProfile p = process->GetManagerProfile(c.where, 5, false);
            ASSERT_TRUE(c.permitted.count(p.skill)) << EnumName(c.where) << " drew " << EnumName(p.skill);
            ASSERT_EQ(p.location, c.where);
            ASSERT_EQ(p.price, 5);
            ASSERT_FALSE(p.assign);
            ASSERT_EQ(p.state, ManagerState::Ready);
            ++count[p.skill];
        }
        // Equal weights among the permitted skills: each near a third of the draws.
        for (ManagerSkill s : c.permitted)
            EXPECT_NEAR(count[s], 1000, 150) << EnumName(c.where) << " " << EnumName(s);
    }
}

TEST_F(ManagerFormulas, LookUpsFindTheirRowOrGiveNothing) {
    EXPECT_EQ(process->GetManagerSkillDuration(Experience::Junior, ManagerSkill::UpgradeCost), 60);
    EXPECT_EQ(process->GetManagerSkillCooldown(Experience::Junior, ManagerSkill::UpgradeCost), 300);
    EXPECT_EQ(process->GetManagerSkillEffective(Experience::Senior, ManagerSkill::WalkingSpeed), 3);
    // The pair must match on both fields.
    EXPECT_EQ(process->GetManagerSkillDuration(Experience::Senior, ManagerSkill::UpgradeCost), 0);
    // Both the grade and the skill are known values here, yet no row joins them, so the answer is
    // 0.
    EXPECT_EQ(process->GetManagerSkillCooldown(Experience::Master, ManagerSkill::WalkingSpeed), 0);
    EXPECT_EQ(process->GetManagerSkillEffective(Experience::Junior, ManagerSkill::WalkingSpeed), 0);

    EXPECT_EQ(process->GetManagerAvatarSprite(Experience::Expert), "a_expert");
    EXPECT_EQ(process->GetManagerTextColor(Experience::Senior), (platform::Color{0, 1, 1, 1}));
    EXPECT_EQ(process->GetManagerBorderColor(Experience::Master), (platform::Color{0, 1, 0, 1}));
    EXPECT_EQ(process->GetManagerSkillSprite(ManagerSkill::LoadingSpeed, true), "on3");
    EXPECT_EQ(process->GetManagerSkillSprite(ManagerSkill::LoadingSpeed, false), "off3");
    // Master is the last row, so removing it leaves the other grades in place. A grade without a
    // row gives an empty sprite name and a fully transparent colour.
    config.experienceRate.pop_back();
    EXPECT_EQ(process->GetManagerAvatarSprite(Experience::Master), "");
    EXPECT_EQ(process->GetManagerTextColor(Experience::Master), (platform::Color{0, 0, 0, 0}));
}

// A milestone counts as reached at its own level: 9 still looks ahead to 10, while 10 has it
// behind and looks ahead to 25. From 50 on there is nothing ahead, and the last milestone is then
// given as 0, not 50.
TEST_F(ManagerFormulas, MilestonesAtTenTwentyFiveAndFifty) {
    // The kitchen's milestones of the test record: 10 pays 1, 25 pays 2, 50 pays 3.
    const struct {
        int level, last, next;
    } levels[] = {{1, 0, 10},
                  {5, 0, 10},
                  {9, 0, 10},
                  {10, 10, 25},
                  {12, 10, 25},
                  {25, 25, 50},
                  {49, 25, 50},
                  {50, 0, GameProcess::kNoBonus},
                  {70, 0, GameProcess::kNoBonus}};
    for (const auto& l : levels) {
        EXPECT_EQ(process->GetLastBonusAtLevel(l.level, Location::Kitchen), l.last) << "level " << l.level;
        EXPECT_EQ(process->GetNextBonusAtLevel(l.level, Location::Kitchen), l.next) << "level " << l.level;
    }
    // A step pays for each milestone above its start and up to its end, the end included. So 9 to
    // 10 pays 1, 10 to 11 pays nothing, and 1 to 50 passes all three for 1 + 2 + 3 = 6.
    const struct {
        int from, to, diamonds;
    } steps[] = {{12, 30, 2}, {9, 10, 1},  {10, 11, 0}, {1, 50, 6},
                 {24, 25, 2}, {50, 60, 0}, {49, 60, 3}, {60, 70, 0}};
    // The call takes the target level before the starting one, the reverse of the order in the
    // table.
    for (const auto& s : steps)
        EXPECT_EQ(process->GetDiamondBonus(s.to, s.from, Location::Kitchen), s.diamonds)
            << s.from << "->" << s.to;
    // Each kind has its own table (the elevator's one milestone is at 10).
    EXPECT_EQ(process->GetNextBonusAtLevel(5, Location::Elevator), 10);
    EXPECT_EQ(process->GetDiamondBonus(20, 5, Location::Elevator), 1);
}

TEST_F(ManagerFormulas, AReductionOfTwentyTurnsAThousandIntoEightHundred) {
    config.elevator.baseUpgradePrice = 1000;
    // One level from level 0 costs the base itself.
    EXPECT_EQ(process->GetUpgradePrice(0, 1, 0, Location::Elevator, 0), 1000);
    // The third argument is a percentage taken off the price: 1000 less 20 percent is 800, and
    // less 99 percent is 10.
    EXPECT_EQ(process->GetUpgradePrice(0, 1, 20, Location::Elevator, 0), 800);
    EXPECT_EQ(process->GetUpgradePrice(0, 1, 99, Location::Elevator, 0), 10);
}

} // namespace
