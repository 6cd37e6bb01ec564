// The rate the purchase buttons count with, and how their countdown reads.
#include <gtest/gtest.h>

#include "economy/income_meter.h"

namespace {

TEST(IncomeMeter, AveragesTheLastMinuteAndForgetsOlderDeliveries) {
    IncomeMeter m;
    EXPECT_EQ(m.Rate(0), 0);
    EXPECT_LT(m.SecondsUntil(0, 0, 100), 0) << "no income: never";
    // 10 every second from t = 0: over the first minute the rate is counted since the first one.
    for (int t = 0; t < 120; ++t)
        m.Add(t, 10);
    EXPECT_NEAR(m.Rate(119.5), 10, 0.2);
    EXPECT_NEAR(m.SecondsUntil(119.5, 100, 700), 60, 2);
    EXPECT_EQ(m.SecondsUntil(119.5, 700, 700), 0);
    // Nothing more comes: the old deliveries leave the window and the rate falls to nothing.
    EXPECT_NEAR(m.Rate(149.5), 5, 0.2);
    EXPECT_EQ(m.Rate(180), 0);
    m.Add(180, -5); // a spend is not income
    EXPECT_EQ(m.Rate(180), 0);
}

TEST(IncomeMeter, OneEarlyDeliveryIsNotARateOfItsWholeAmountPerInstant) {
    IncomeMeter m;
    m.Add(3, 50);
    EXPECT_NEAR(m.Rate(3), 10, 1e-9); // 50 over the least span of 5 s
}

struct EtaCase {
    double seconds;
    const char* text;
};

TEST(AffordableIn, ReadsAsMinutesAndSecondsThenHours) {
    const EtaCase cases[] = {
        {0, ""},         {-1, ""},          {0.2, "in 0:01"},   {59.5, "in 1:00"},
        {80, "in 1:20"}, {605, "in 10:05"}, {3599, "in 59:59"}, {3720, "in 1h2m"},
    };
    for (const EtaCase& c : cases)
        EXPECT_EQ(AffordableIn(c.seconds), c.text) << c.seconds;
}

} // namespace
