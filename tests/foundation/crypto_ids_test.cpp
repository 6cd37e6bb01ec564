// Random identifiers, the millisecond time stamp and client order ids, on a virtual clock and a
// chosen time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "foundation/crypto/order_id.h"
#include "foundation/crypto/random_ids.h"
#include "foundation/random_center.h"
#include "virtual_clock_fixture.h"

namespace {

// Checks random id strings, the millisecond stamp and order ids, whose values depend on the shared
// random generator, the fixture's clock and the TZ variable. A test seeds the generator to replay
// a draw, or sets zone and clock before it asks for a stamp or an id. TimeZoneTest remembers the
// zone at its first change and restores it at tear-down, so later tests are not affected. Order
// ids are split at '-' and checked part by part.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty parts are kept: "a--b" gives "a", "" and "b".
    for (std::size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // Also covers text without a separator, which comes back whole, and text ending in one, which
    // adds a last empty part.
    parts.push_back(text.substr(start));
    return parts;
}

// Runs a test in a fixed time zone and puts the old one back.
class TimeZoneTest : public VirtualClockTest {
protected:
    void UseZone(const char* tz) {
        const char* old = std::getenv("TZ");
        // Only the first call saves; a later one in the same test would otherwise record the zone
        // the test itself had set.
        if (!saved) {
            hadOld = old != nullptr;
            oldZone = old ? old : "";
            saved = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    void TearDown() override {
        if (saved) {
            // An unset TZ and an empty one are different settings, so an unset variable is removed
            // again rather than set to "".
            if (hadOld)
                setenv("TZ", oldZone.c_str(), 1);
            else
                unsetenv("TZ");
            tzset();
        }
        VirtualClockTest::TearDown();
    }

private:
    bool saved = false;
    bool hadOld = false;
    std::string oldZone;
};

TEST(CreateRandomIds, CountsAndAlphabet) {
    EXPECT_EQ(HelperFuncs::CreateRandomIds(0), "");
    EXPECT_EQ(HelperFuncs::CreateRandomIds(-3), "");
    std::string ten = HelperFuncs::CreateRandomIds(10);
    EXPECT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.find_first_not_of(HelperFuncs::DistinctIdTable), std::string::npos);
}

TEST(CreateRandomIds, DrawsEveryCharacterOfTheTableFromTheSharedGenerator) {
    RandomCenter::Instance().InitState(1234);
    std::string many = HelperFuncs::CreateRandomIds(36 * 200);
    std::set<char> seen(many.begin(), many.end());
    // Each character is expected about 200 times in 7200 draws, so one that is absent points to a
    // wrong index range, not to chance.
    EXPECT_EQ(seen.size(), 36u) << "the first and the last character must be reachable";
    RandomCenter::Instance().InitState(1234);
    EXPECT_EQ(HelperFuncs::CreateRandomIds(36 * 200), many) << "the shared generator drives the draw";
}

TEST_F(TimeZoneTest, TimeStampReadsTheLocalClockAsIfItWereUtc) {
    const double utc = 1778414400.25; // 2026-05-10 12:00:00.250 UTC
    clock.SetUnixTime(utc);
    // POSIX zone strings count west as positive, so "XST-5:30" lies 19800 seconds east of UTC and
    // its expected stamp is 1778434200250.
    const std::pair<const char*, long long> zones[] = {
        {"UTC0", 0}, {"XST-5:30", 5 * 3600 + 1800}, {"YST3", -3 * 3600}};
    for (const auto& [zone, offset] : zones) {
        UseZone(zone);
        EXPECT_EQ(HelperFuncs::GetTimeStamp(), std::to_string((1778414400LL + offset) * 1000 + 250)) << zone;
    }
}

TEST_F(TimeZoneTest, OrderIdHasLocalDateMillisecondsSixDigitsAndUser) {
    UseZone("UTC0");
    clock.SetUnixTime(1772704800.0); // 2026-03-05 10:00:00 UTC
    std::string id = HelperFuncs::GenerateOrderId(1042);
    auto parts = Split(id, '-');
    // Stops the test here on a wrong count, since the parts are indexed below.
    ASSERT_EQ(parts.size(), 6u) << id;
    EXPECT_EQ(parts[0] + "-" + parts[1] + "-" + parts[2], "2026-3-5") << "no leading zeros";
    // Equality relies on the virtual clock standing still between the two calls.
    EXPECT_EQ(parts[3], HelperFuncs::GetTimeStamp());
    ASSERT_EQ(parts[4].size(), 6u);
    int random = std::stoi(parts[4]);
    EXPECT_GE(random, 100000);
    // The upper bound is exclusive: 999998 is the largest number accepted.
    EXPECT_LT(random, 999999);
    EXPECT_EQ(parts[5], "1042");

    // Late in the UTC evening a zone east of UTC is already on the next day.
    UseZone("XST-5:30");
    clock.SetUnixTime(1772753400.0); // 2026-03-05 23:30:00 UTC = 2026-03-06 05:00 local
    EXPECT_EQ(HelperFuncs::GenerateOrderId(7).rfind("2026-3-6-", 0), 0u);
}

} // namespace
