// The daily gift against a real time server (kt-sandbox on loopback): a new calendar date, the
// year included, brings it back; collecting it pays once; a time server that is down, slow or
// answers something that is not a time changes nothing, and the next return tries again.
#include "rewards/free_scene_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// A loopback port nobody listens on.
int ClosedPort() {
    // The address keeps port 0, which lets the system choose a free port; getsockname then reads
    // which one it was. The socket is bound but never listens and is closed before the number is
    // returned, so a connection to it is refused.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    // The port comes back in network byte order and must be turned round before it goes into a
    // URL.
    return ntohs(a.sin_port);
}

struct DayCase {
    const char* name;
    double lastGift; // local time the last gift was taken
    double server;   // what the time server says now
    bool offered;
};
// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// DayCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DayCase& c, std::ostream* os) {
    *os << c.name;
}

class GiftDay : public FreeDiamondScene, public ::testing::WithParamInterface<DayCase> {};

// The gift starts out as taken, so only the check made on opening can bring it back. Device and
// server show the same time, which leaves the stored stamp as the one thing that differs between
// cases.
TEST_P(GiftDay, IsOfferedOnADifferentCalendarDate) {
    const DayCase& c = GetParam();
    clock->SetUnixTime(c.server);
    server->SetTime(c.server);
    Open([&](FreeCoinData& d) {
        d.free = false;
        d.lastTimeGetFree = Stamp(c.lastGift);
    });
    // Makes sure the answer has been dealt with; otherwise the cases that expect no gift would
    // pass before any check was made.
    EXPECT_EQ(Coin()->checksDone, 1);
    EXPECT_EQ(Data().free, c.offered);
    EXPECT_EQ(Shown(kGift), c.offered);
    EXPECT_EQ(Shown(kBadge), c.offered);
    EXPECT_EQ(Shown(kWatch), !c.offered) << "adverts are only offered once the day's gift is taken";
}

// The first two cases show that the date counts and not the hours passed: almost 24 hours within a
// day bring nothing, one second across midnight does. The next two share the day of the month, so
// year and month have to be compared as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftDay,
    ::testing::Values(DayCase{"SameDayMorningToMidnight", Local(2026, 5, 10, 0, 0, 0),
                              Local(2026, 5, 10, 23, 59, 59), false},
                      DayCase{"NextDayAtMidnight", Local(2026, 5, 10, 23, 59, 59),
                              Local(2026, 5, 11, 0, 0, 0), true},
                      DayCase{"SameDayAndMonthOfTheNextYear", Local(2026, 5, 10), Local(2027, 5, 10), true},
                      DayCase{"SameDayOfTheNextMonth", Local(2026, 5, 10), Local(2026, 6, 10), true},
                      DayCase{"NewYearsNight", Local(2026, 12, 31, 22), Local(2027, 1, 1, 1), true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(FreeDiamondScene, TheGiftPaysOnceAndComesBackOnTheSameDateNextYear) {
    Open(); // a new game: today's gift is there
    ASSERT_TRUE(Shown(kGift));
    const int before = Diamonds();
    ASSERT_TRUE(Tap(kGift));
    EXPECT_EQ(Diamonds(), before + kBonus);
    EXPECT_FALSE(Data().free);
    EXPECT_EQ(Data().lastTimeGetFree, Stamp(clock->UnixTime()));
    EXPECT_EQ(Label(kWarning), kReceived);
    EXPECT_EQ(Heard(), std::vector<std::string>{"Rewarded"});
    EXPECT_FALSE(Shown(kGift));
    EXPECT_FALSE(Shown(kBadge));
    EXPECT_TRUE(Shown(kWatch));
    EXPECT_FALSE(Tap(kGift)) << "a hidden gift cannot be taken again";

    // The server gets its new time before Away, because the return is what triggers the check. Six
    // hours on, the answer must still count as the same day.
    server->SetTime(clock->UnixTime() + 6 * 3600);
    Away(6 * 3600);
    EXPECT_FALSE(Data().free) << "later the same day";
    Close();

    // The save outlives Close, so the second Open starts from the stamp of the first gift and a
    // clock far ahead of it.
    clock->SetUnixTime(Local(2027, 5, 10, 12));
    server->SetTime(clock->UnixTime());
    Open();
    EXPECT_TRUE(Data().free);
    EXPECT_TRUE(Shown(kGift));
    ASSERT_TRUE(Tap(kGift));
    // Exactly two payments over the whole test; the refused tap on the hidden gift added nothing.
    EXPECT_EQ(Diamonds(), before + 2 * kBonus);
}

// A stamp from the device would lie two days before the server's date, and the very next check
// would hand out the gift again. Stamp and check therefore have to use the same clock.
TEST_F(FreeDiamondScene, TheGiftIsStampedByTheClockTheDayCheckReads) {
    // The device's clock is two days behind the time server's.
    const double serverNow = clock->UnixTime() + 2 * 86400;
    server->SetTime(static_cast<long long>(serverNow));
    Open();
    ASSERT_TRUE(Tap(kGift));
    EXPECT_EQ(Data().lastTimeGetFree, Stamp(serverNow));
    const int after = Diamonds();

    server->SetTime(static_cast<long long>(serverNow + 10));
    Away(10);
    EXPECT_FALSE(Data().free) << "the same day by the server's clock";
    EXPECT_FALSE(Shown(kGift));
    EXPECT_EQ(Diamonds(), after);
}

// When no time has come from a server, the device's clock is the one left to stamp with, and the
// gift can still be taken.
TEST_F(FreeDiamondScene, WithoutAnAnswerTheGiftIsStampedByTheDevice) {
    Setting("timeServerUrl", "\"\"");
    Open();
    ASSERT_TRUE(Tap(kGift));
    EXPECT_EQ(Data().lastTimeGetFree, Stamp(clock->UnixTime()));
}

// What the time server answers when it does not give a time.
struct Fault {
    const char* name;
    // Runs before the game opens. It gets the fixture to change settings of the game and the
    // server process to change what is answered.
    std::function<void(FreeDiamondScene&, TimeServerProcess&)> arrange;
};
void PrintTo(const Fault& c, std::ostream* os) {
    *os << c.name;
}

class TimeServerFault : public FreeDiamondScene, public ::testing::WithParamInterface<Fault> {};

TEST_P(TimeServerFault, ChangesNothingAndTheNextReturnTriesAgain) {
    // Has to come before Open, since the first check is made while opening and must already meet
    // the fault.
    GetParam().arrange(*this, *server);
    // With a time, this save would get the gift back (yesterday's) and end its cooldown.
    FreeCoinData saved;
    Open([&](FreeCoinData& d) {
        d.free = false;
        d.lastTimeGetFree = Stamp(clock->UnixTime() - 86400);
        d.watchAds = kLimit;
        d.lastTimeWatchAd = Stamp(clock->UnixTime() - 2 * 3600);
        // Copied after the changes, so the whole record can be compared later and not just the
        // fields named here.
        saved = d;
    });
    // Shows that the check ran and was given up; unchanged data alone would also fit a check that
    // never started.
    EXPECT_EQ(Coin()->checksFailed, 1);
    EXPECT_EQ(Data(), saved);
    EXPECT_FALSE(Shown(kGift));
    EXPECT_TRUE(Shown(kWatch));
    EXPECT_TRUE(Shown(kRemaining));

    // The game goes on meanwhile.
    const double gameTime = clock->GameTime();
    // The second comparison after three seconds catches an answer that arrives late and is applied
    // after all.
    RunSeconds(3);
    EXPECT_GT(clock->GameTime(), gameTime + 2.9);
    EXPECT_EQ(Data(), saved);

    // Set on the running object, because the case with the closed port had pointed it elsewhere.
    // From here on the server gives a proper time again.
    Coin()->timeServerUrl = server->BaseUrl();
    server->SetTime(clock->UnixTime() + 60);
    Away(60);
    EXPECT_EQ(Coin()->checksDone, 1);
    EXPECT_TRUE(Data().free);
    // A single good answer does both jobs: it brings the gift back and ends the cooldown of the
    // adverts.
    EXPECT_EQ(Data().watchAds, 0);
    EXPECT_TRUE(Shown(kGift));
    EXPECT_FALSE(Shown(kWatch));
    // The watch button is hidden while the gift is there, so these two lines ask with On instead
    // of Shown.
    EXPECT_TRUE(On(kWatchLabel));
    EXPECT_FALSE(On(kRemaining));
}

// The faults come at different stages: no connection, no answer within the timeout, an error
// status, and a status of 200 with a body that is not a usable time. The last group shows that the
// status alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeServerFault,
    ::testing::Values(
        Fault{"Down",
              [](FreeDiamondScene& f, TimeServerProcess&) {
                  // The value is given as it would be written in the settings, so a text brings
                  // its own quotes while the number below has none.
                  f.Setting("timeServerUrl", "\"http://127.0.0.1:" + std::to_string(ClosedPort()) + "\"");
              }},
        Fault{"Slow",
              [](FreeDiamondScene& f, TimeServerProcess& s) {
                  f.Setting("timeServerTimeoutSeconds", "0.5");
                  s.Scenario(0, "", 3000);
              }},
        Fault{"ServerError", [](FreeDiamondScene&, TimeServerProcess& s) { s.Scenario(503, "busy"); }},
        Fault{"Words", [](FreeDiamondScene&, TimeServerProcess& s) { s.Scenario(200, "soon"); }},
        Fault{"NumberWithTail",
              [](FreeDiamondScene&, TimeServerProcess& s) { s.Scenario(200, "1778414400s"); }},
        Fault{"Negative", [](FreeDiamondScene&, TimeServerProcess& s) { s.Scenario(200, "-1778414400"); }},
        Fault{"BeyondTheYear9999",
              [](FreeDiamondScene&, TimeServerProcess& s) { s.Scenario(200, "99999999999999"); }}),
    [](const auto& row) { return std::string(row.param.name); });

// Blanks around the number and a fraction are accepted. Signs, exponents, hexadecimal, nan and inf
// are refused, although the usual library conversions would read them, and so is anything after
// the digits.
TEST(ServerSeconds, ReadsDecimalSecondsAndNothingElse) {
    struct Row {
        const char* body;
        std::optional<double> seconds;
    };
    const Row rows[] = {
        {"1778414400", 1778414400.0},
        {" 1778414400\r\n", 1778414400.0},
        {"1778414400.75", 1778414400.75},
        {"0", 0.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+1778414400", std::nullopt},
        {"-1", std::nullopt},
        {"1.7e9", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x1F", std::nullopt},
        {"17784 14400", std::nullopt},
        {"1778414400abc", std::nullopt},
        {"253402300800", std::nullopt},
        {"<html>503</html>", std::nullopt},
    };
    // Compares the optionals themselves, so a valid 0 and no value at all are told apart.
    for (const Row& r : rows)
        EXPECT_EQ(ParseServerSeconds(r.body), r.seconds) << '"' << r.body << '"';
}

} // namespace
