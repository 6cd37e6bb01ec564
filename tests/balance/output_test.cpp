// What the simulator writes: the CSV's shape, the milestone table, the waits between purchases
// and the clock format.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "balance/balance_record.h"
#include "balance/balance_run.h"
#include "tiny_balance.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class TinyRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TinyBalance tiny;
        BalanceOptions o;
        o.hours = 4.0 / 60;
        o.contentDir = tiny.Dir();
        record = new BalanceRecord(RunBalance(o));
    }
    static void TearDownTestSuite() {
        delete record;
        record = nullptr;
    }
    static BalanceRecord* record;
};
BalanceRecord* TinyRun::record = nullptr;

TEST_F(TinyRun, CsvHasOneColumnPerFloorAndARowPerSampleAndPurchase) {
    std::ostringstream out;
    WriteTimelineCsv(*record, out);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_GT(lines.size(), 2u);
    const std::vector<std::string> header = Split(lines[0]);
    ASSERT_EQ(header.size(), 11u + 4u); // the tiny balance has four floors
    EXPECT_EQ(header[0], "time_s");
    EXPECT_EQ(header[1], "event");
    EXPECT_EQ(header[4], "price");
    EXPECT_EQ(header[14], "floor_4");
    double last = -1;
    int samples = 0;
    std::vector<std::string> floorPrices, managerPrices, barrierPrices;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<std::string> f = Split(lines[i]);
        ASSERT_EQ(f.size(), header.size());
        const double t = std::stod(f[0]);
        EXPECT_GE(t, last);
        last = t;
        const int floors = std::stoi(f[8]);
        // A level for each floor built, and nothing past them.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(f[11 + static_cast<std::size_t>(k)].empty(), k >= floors);
        if (f[1] == "sample")
            ++samples;
        else if (f[1] == "floor") {
            floorPrices.push_back(f[4]);
            EXPECT_EQ(f[3], f[8]); // the floor bought is the last one
        } else if (f[1] == "manager")
            managerPrices.push_back(f[4]);
        else if (f[1] == "barrier")
            barrierPrices.push_back(f[4]);
        else
            EXPECT_EQ(f[1], "upgrade");
    }
    // Every 10 s from the first frame to 240 s, and the closing row.
    EXPECT_EQ(samples, 24 + 1 + 1);
    // Floor n costs 100 × 2^(n - 1); a manager 10 (no growth); the removal floor 3's price.
    EXPECT_EQ(floorPrices, (std::vector<std::string>{"100", "200", "400", "800"}));
    EXPECT_EQ(managerPrices, (std::vector<std::string>(6, "10")));
    EXPECT_EQ(barrierPrices, (std::vector<std::string>{"400"}));
}

TEST_F(TinyRun, MilestoneTableListsEveryMilestoneInOrder) {
    const std::vector<std::string> lines = Lines(MilestoneMarkdown(*record));
    ASSERT_GT(lines.size(), 4 + record->milestones.size());
    EXPECT_EQ(lines[0], "### active, 4:00 of play");
    EXPECT_EQ(lines[2], "| Milestone | Time |");
    EXPECT_EQ(lines[3], "|---|---|");
    for (std::size_t i = 0; i < record->milestones.size(); ++i)
        EXPECT_EQ(lines[4 + i],
                  "| " + record->milestones[i].name + " | " + FormatClock(record->milestones[i].time) + " |");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "| First cash | 0:10 |"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "| Barrier 1 removed | 1:00 |"), lines.end());
    // The last purchase (floor 4, at the removal) stays the last: a wait to the end.
    const std::string wait = "- Longest wait between purchases in the first 4:00: 3:00 (from 1:00 to 4:00)";
    EXPECT_NE(std::find(lines.begin(), lines.end(), wait), lines.end()) << MilestoneMarkdown(*record);
}

BalanceRecord Bought(const std::vector<double>& times) {
    BalanceRecord r;
    r.rows.push_back({0, "sample"});
    for (double t : times) {
        r.rows.push_back({t, "floor"});
        r.rows.push_back({t + 0.5, "sample"});
    }
    return r;
}

struct WaitCase {
    const char* name;
    std::vector<double> purchases;
    double until;
    double from, to;
};

class LongestWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(LongestWait, IsTheLongestStretchBetweenPurchasesOrToTheEnd) {
    const WaitCase& c = GetParam();
    const BalanceWait w = Bought(c.purchases).LongestWait(c.until);
    EXPECT_DOUBLE_EQ(w.from, c.from);
    EXPECT_DOUBLE_EQ(w.to, c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, LongestWait,
                         ::testing::ValuesIn(std::vector<WaitCase>{
                             {"BetweenTwo", {10, 20, 200, 250}, 300, 20, 200},
                             {"ToTheEnd", {10, 20, 60}, 300, 60, 300},
                             {"CutAtTheWindow", {10, 20, 200}, 150, 20, 150},
                             {"NotBeforeTheFirst", {100, 110}, 115, 100, 110},
                             {"NothingBought", {}, 300, 0, 0},
                         }),
                         [](const ::testing::TestParamInfo<WaitCase>& row) { return row.param.name; });

struct ClockCase {
    const char* name;
    double seconds;
    const char* text;
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, ReadsAsMinutesOrHours) {
    EXPECT_EQ(FormatClock(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Clock,
                         ::testing::ValuesIn(std::vector<ClockCase>{{"Zero", 0, "0:00"},
                                                                    {"RoundsDown", 59.4, "0:59"},
                                                                    {"RoundsUp", 59.6, "1:00"},
                                                                    {"LastMinute", 3599, "59:59"},
                                                                    {"AnHour", 3600, "1:00:00"},
                                                                    {"Hours", 7325, "2:02:05"}}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return row.param.name; });

} // namespace
