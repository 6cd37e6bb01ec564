// The saved game's text form: a new game's defaults, the exact key layout, numbers that come back
// bit for bit, absent keys that read as zero and mistyped values that are refused by name.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "state/configuration_loader.h"
#include "state/database_json.h"

namespace {

using Json = nlohmann::ordered_json;

// A fixed moment, handed to NewDatabase as text, so the stamps in a new game can be compared
// exactly instead of against a running clock.
const char* kNow = "2026-05-10 12:00:00";

// Loaded on the first call and then shared by the tests. The reference is const, so one test
// cannot change the configuration that another reads.
const Configuration& Shipped() {
    static const Configuration c = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    return c;
}

// Gives the keys in the order of the text, because Json is ordered_json. With plain nlohmann::json
// they would come back sorted by name, and the layout checks would say nothing about what the
// writer did.
std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// A game in full swing: every list holds something and every field differs from its zero.
Database BusyGame() {
    // Starting from NewDatabase supplies the one restaurant that Current() needs below; a bare
    // Database{} has an empty restaurant list.
    Database d = NewDatabase(Shipped(), 15321, kNow);
    d.cash = 1234.5;
    d.diamond = 77;
    d.item = {{600, 2, 3}, {1800, 3, 1}};
    d.freeCashData = {false, 4, "2026-05-09 08:01:02", "2026-05-10 07:00:00"};
    d.soundSetting = {true, false};
    // 5 stands before 4 on purpose of the round trip: a reader or writer that sorted the list
    // would return a different record.
    d.tutorialCompleted = {1, 2, 3, 5, 4};
    // A reference, not a copy: what is set through r has to land in d, which is what gets
    // returned.
    Restaurant& r = d.Current();
    r.idleCash = 42.25;
    r.boost = {900, {{600, 2, 120}, {1800, 3, 1799}}};
    r.barrier = {BarrierState::Process, 431, 10};
    r.elevator = {37, 912.75};
    r.restaurant = {29};
    // Two or more entries in kitchen and profile are relied on elsewhere: DoubleRoundTrip writes
    // to kitchen[1] and profile[0], so shortening these lists can make it index past the end.
    r.kitchen = {{40, 0, 10.5}, {12, 1, 0}, {1, 2, 3.25}};
    // The two managers differ in their flag, location, skill, state and experience, and the second
    // has an empty lastActive, so an empty text goes through the round trip as well.
    r.profile = {{true, 150, 1, 45, "2026-05-10 11:59:00", Location::Kitchen, ManagerSkill::CookingSpeed,
                  ManagerState::Boosting, Experience::Senior},
                 {false, 0, 0, 0, "", Location::Elevator, ManagerSkill::LoadExpansion, ManagerState::Ready,
                  Experience::Master}};
    // Three different counts, 3, 1 and 2, so that two counters swapped in writing or reading show
    // up in the key-by-key checks of the record.
    r.kitchenRecruitment = 3;
    r.elevatorRecruitment = 1;
    r.restaurantRecruitment = 2;
    return d;
}

TEST(NewGame, HasTheStartingValues) {
    // Expected amounts come from the loaded configuration where it sets them, so retuning the
    // starting cash or the barrier step does not break this test.
    const Configuration& c = Shipped();
    Database d = NewDatabase(c, 12345, kNow);
    EXPECT_EQ(d.cash, c.general.startCash);
    EXPECT_EQ(d.diamond, c.general.startDiamond);
    EXPECT_EQ(d.targetRestaurant, 0);
    EXPECT_TRUE(d.item.empty());
    EXPECT_TRUE(d.tutorialCompleted.empty());
    EXPECT_EQ(d.userId, 12345);
    EXPECT_EQ(d.freeCashData, (FreeCoinData{true, 0, kNow, kNow}));
    EXPECT_EQ(d.soundSetting, (SoundSetting{false, false}));

    // ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_EQ(d.restaurant.size(), 1u);
    const Restaurant& r = d.restaurant[0];
    EXPECT_EQ(r.idleCash, 0);
    EXPECT_EQ(r.dateTime, kNow);
    EXPECT_EQ(r.boost, BoostData{});
    EXPECT_TRUE(r.kitchen.empty());
    EXPECT_TRUE(r.profile.empty());
    EXPECT_EQ(r.elevator, (ElevatorData{1, 0}));
    EXPECT_EQ(r.restaurant, RestaurantData{1});
    // The first barrier floor is the configured step itself: a step of 5 would give
    // nextBarrierFloor 5, locked and with no time remaining.
    EXPECT_EQ(r.barrier, (BarrierData{BarrierState::Locked, 0, c.kitchen.barrierStep}));
    // One check for three counters: counts that are not below zero add up to zero only when each
    // of them is zero.
    EXPECT_EQ(r.kitchenRecruitment + r.elevatorRecruitment + r.restaurantRecruitment, 0);
}

TEST(DatabaseJson, KeysFollowTheRecordOrder) {
    Json j = Json::parse(DatabaseToJson(BusyGame()));
    using V = std::vector<std::string>;
    // Comparing whole vectors catches a key that is missing, added, renamed or moved, so a new
    // field in the record has to be added here at its place in the order.
    EXPECT_EQ(Keys(j), (V{"cash", "diamond", "targetRestaurant", "item", "freeCashData", "soundSetting",
                          "restaurant", "tutorialCompleted", "userId"}));
    // The first element stands for the list, which is why BusyGame must fill it: an empty item
    // list would give a null here, with no keys at all.
    EXPECT_EQ(Keys(j["item"][0]), (V{"duration", "effective", "itemCount"}));
    EXPECT_EQ(Keys(j["freeCashData"]), (V{"free", "watchAds", "lastTimeWatchAd", "lastTimeGetFree"}));
    EXPECT_EQ(Keys(j["soundSetting"]), (V{"sound", "music"}));
    const Json& r = j["restaurant"][0];
    EXPECT_EQ(Keys(r), (V{"idleCash", "dateTime", "boost", "barrier", "elevator", "restaurant", "kitchen",
                          "profile", "kitchenRecruitment", "elevatorRecruitment", "restaurantRecruitment"}));
    EXPECT_EQ(Keys(r["boost"]), (V{"boostRemaining", "boosts"}));
    EXPECT_EQ(Keys(r["boost"]["boosts"][0]), (V{"duration", "effective", "remaining"}));
    EXPECT_EQ(Keys(r["barrier"]), (V{"state", "unlockRemaining", "nextBarrierFloor"}));
    EXPECT_EQ(Keys(r["elevator"]), (V{"level", "cash"}));
    EXPECT_EQ(Keys(r["restaurant"]), (V{"level"}));
    EXPECT_EQ(Keys(r["kitchen"][0]), (V{"level", "floor", "cash"}));
    EXPECT_EQ(Keys(r["profile"][0]), (V{"assign", "price", "kitchenFloor", "remainingTime", "lastActive",
                                        "location", "skill", "state", "experience"}));
}

TEST(DatabaseJson, ValuesHaveTheirJsonKinds) {
    Json j = Json::parse(DatabaseToJson(BusyGame()));
    const Json& p = j["restaurant"][0]["profile"][0];
    EXPECT_TRUE(p["assign"].is_boolean());
    EXPECT_TRUE(p["lastActive"].is_string());
    // Enumerations are their integers.
    EXPECT_EQ(p["skill"], 2);
    // Together with skill above, these pin the stored integers: Boosting is 1, Senior is 1 and,
    // below, Process is 1. Reordering an enumeration would change the meaning of saves already
    // written, and this test would fail.
    EXPECT_EQ(p["state"], 1);
    EXPECT_EQ(p["experience"], 1);
    EXPECT_EQ(j["restaurant"][0]["barrier"]["state"], 1);
    // The kind is checked apart from the value because 77 and 77.0 compare equal in the JSON
    // library; only the kind shows that no decimal point was written.
    EXPECT_TRUE(j["diamond"].is_number_integer());
    EXPECT_EQ(j["cash"], 1234.5);
}

TEST(DatabaseJson, EmptyListsAreArrays) {
    std::string text = DatabaseToJson(NewDatabase(Shipped(), 10000, kNow));
    Json j = Json::parse(text);
    // Pointers avoid copying the parsed values, and j outlives the loop. Looking up a missing key
    // in a non-const Json inserts a null, so a list that was left out also fails the array check.
    for (const Json* list : {&j["item"], &j["tutorialCompleted"], &j["restaurant"][0]["kitchen"],
                             &j["restaurant"][0]["profile"], &j["restaurant"][0]["boost"]["boosts"]}) {
        // Both checks are needed: empty() is true for null as well, so on its own it would accept
        // a list written as null.
        EXPECT_TRUE(list->is_array());
        EXPECT_TRUE(list->empty());
    }
    // Looks at the raw text, so it also pins the compact spelling, with no space between the colon
    // and the bracket.
    EXPECT_NE(text.find("\"kitchen\":[]"), std::string::npos) << text;
    // A record whose restaurant list is empty still writes the array.
    EXPECT_EQ(Json::parse(DatabaseToJson(Database{}))["restaurant"], Json::array());
}

TEST(DatabaseJson, RoundTripsAWholeGame) {
    Database d = BusyGame();
    std::string text = DatabaseToJson(d);
    std::string error;
    std::optional<Database> back = DatabaseFromJson(text, &error);
    ASSERT_TRUE(back) << error;
    // Compares the records first; the line below then shows that reading lost nothing the writer
    // puts out.
    EXPECT_EQ(*back, d);
    EXPECT_EQ(DatabaseToJson(*back), text); // and writes the same text again
}

// Every double that a balance can reach comes back with the same bits.
class DoubleRoundTrip : public testing::TestWithParam<double> {};

TEST_P(DoubleRoundTrip, ComesBackBitForBit) {
    const double v = GetParam();
    Database d = BusyGame();
    // The same value goes into five fields at different depths, so a field that took another
    // number path, or a narrower type, would be found.
    d.cash = v;
    d.Current().idleCash = v;
    d.Current().elevator.cash = v;
    d.Current().kitchen[1].cash = v;
    d.Current().profile[0].price = v;
    std::string error;
    std::optional<Database> back = DatabaseFromJson(DatabaseToJson(d), &error);
    ASSERT_TRUE(back) << error;
    // Bits are compared because == treats -0.0 and 0.0 as equal, so a lost sign would pass
    // unnoticed.
    for (double got : {back->cash, back->Current().idleCash, back->Current().elevator.cash,
                       back->Current().kitchen[1].cash, back->Current().profile[0].price})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(v)) << got << " vs " << v;
}

// The edges of the format: the largest double, the smallest subnormal, both zeros and both
// infinities, which JSON has no number for. 1e15 + 0.5 needs 17 significant digits, so a writer
// that stopped at 15 or 16 would drop the half.
INSTANTIATE_TEST_SUITE_P(Values, DoubleRoundTrip,
                         testing::Values(1e15 + 0.5, 1e300, 1.7976931348623157e308, 3.3e303, 0.1, 1.0 / 3.0,
                                         123456789.123456789, 9007199254740993.0, 4.9406564584124654e-324,
                                         -0.0, -2.5e-7, 0.0, std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity()),
                         // The value's bits: a name that stays the same build after build.
                         [](const testing::TestParamInfo<double>& row) {
                             // 4 letters, 16 hex digits and the terminator take 21 of the 24
                             // bytes. Test names must be unique and made of letters and digits,
                             // which -2.5e-7 is not; by bits, 0.0 ends in sixteen zeros and -0.0
                             // in 8000000000000000, so even those two differ.
                             char name[24];
                             std::snprintf(
                                 name, sizeof name, "Bits%016llx",
                                 static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(row.param)));
                             return std::string(name);
                         });

// Kept out of the bit-for-bit table: only being not a number has to survive, not the particular
// bits. NaN is also unequal to itself, hence isnan rather than EXPECT_EQ.
TEST(DatabaseJson, NotANumberComesBack) {
    Database d;
    d.cash = std::numeric_limits<double>::quiet_NaN();
    std::optional<Database> back = DatabaseFromJson(DatabaseToJson(d));
    ASSERT_TRUE(back);
    EXPECT_TRUE(std::isnan(back->cash));
}

TEST(DatabaseJson, MissingKeysReadAsZero) {
    std::optional<Database> empty = DatabaseFromJson("{}");
    ASSERT_TRUE(empty);
    // The expected record is Database{}, not NewDatabase: an empty object reads as zeros and does
    // not receive the starting cash or a first restaurant.
    EXPECT_EQ(*empty, Database{});

    // A partial record: everything not written stays zero, false or empty; nulls count as absent
    // and unknown keys are passed over.
    std::optional<Database> partial = DatabaseFromJson(R"({
        "cash": 5, "soundSetting": {"music": true}, "future": {"x": 1},
        "freeCashData": null,
        "restaurant": [{"kitchen": [{"level": 3}], "barrier": {"nextBarrierFloor": 5, "state": null}}]})");
    ASSERT_TRUE(partial);
    Database want;
    want.cash = 5;
    want.soundSetting.music = true;
    // One default restaurant, matching the single object in the text; its barrier state stays at
    // zero because null was given for it.
    want.restaurant.resize(1);
    want.restaurant[0].kitchen = {KitchenData{3, 0, 0}};
    want.restaurant[0].barrier.nextBarrierFloor = 5;
    EXPECT_EQ(*partial, want);
}

TEST(DatabaseJson, ForgivingNumberForms) {
    // A whole number written as 3.0, and an enumeration value no build knows, are kept.
    std::optional<Database> d =
        DatabaseFromJson(R"({"diamond": 3.0, "restaurant": [{"barrier": {"state": 7}}]})");
    ASSERT_TRUE(d);
    // 3.0 is accepted since it has no fraction; 1.5 in the same field is refused in the
    // UnreadableText table.
    EXPECT_EQ(d->diamond, 3);
    EXPECT_EQ(static_cast<int>(d->restaurant[0].barrier.state), 7);
    // Written back as 7, neither clamped nor reset, so loading and saving does not lose the value.
    EXPECT_EQ(Json::parse(DatabaseToJson(*d))["restaurant"][0]["barrier"]["state"], 7);
}

// The text reader's own grammar: every form of valid JSON reads, every malformed one is refused
// with its line and column.
TEST(DatabaseJsonSyntax, ReadsEveryValidForm) {
    // Puts all four JSON whitespace characters, space, tab, carriage return and newline, around
    // the tokens and also before and after the object.
    std::optional<Database> spaced = DatabaseFromJson(" \n{ \"cash\" :\t1 ,\r\n \"diamond\":2 } \n");
    ASSERT_TRUE(spaced);
    EXPECT_EQ(spaced->cash, 1);
    EXPECT_EQ(spaced->diamond, 2);

    std::optional<Database> escaped =
        DatabaseFromJson(R"({"freeCashData": {"lastTimeGetFree": "a\"b\\c\/d\n\u00e9\ud83d\ude00\u0001"}})");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->freeCashData.lastTimeGetFree, "a\"b\\c/d\n\xC3\xA9\xF0\x9F\x98\x80\x01");

    // Unknown members are skipped whatever they hold; a repeated key keeps its last value.
    std::optional<Database> skipped = DatabaseFromJson(
        R"({"x": {"y": [1, {"z": null}, "s", true, -2.5e3], "w": {}}, "cash": 3, "diamond": 1, "diamond": 9})");
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->cash, 3);
    EXPECT_EQ(skipped->diamond, 9);

    // The first entry spells out std::pair so that the list's type can be deduced; the braced ones
    // after it take that type. A lone 0 is valid here, while 01 is refused in the next test.
    for (auto [text, value] : {std::pair{R"({"cash": 1E2})", 100.0},
                               {R"({"cash": -0.5e-1})", -0.05},
                               {R"({"cash": 0})", 0.0},
                               {R"({"cash": 25e+299})", 2.5e300}}) {
        std::optional<Database> d = DatabaseFromJson(text);
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->cash, value) << text;
    }
}

TEST(DatabaseJsonSyntax, RefusesMalformedText) {
    // The brackets balance, so this is well-formed and only a limit on nesting can refuse it. It
    // sits under an unknown key, which shows that the limit also holds while a value is being
    // skipped.
    std::string deep = "{\"x\": " + std::string(300, '[') + std::string(300, ']') + "}";
    for (const std::string& text : {std::string(R"({"cash": 1,})"),
                                    std::string(R"({"item": [{},]})"),
                                    std::string(R"({"cash": 01})"),
                                    std::string(R"({"cash": 1.})"),
                                    std::string(R"({"cash": +1})"),
                                    std::string(R"({"cash": -})"),
                                    std::string(R"({"cash": 1e})"),
                                    std::string(R"({"dateTime)"),
                                    std::string("{\"x\": \"a\tb\"}"),
                                    std::string(R"({"x": "\ud800"})"),
                                    std::string(R"({"x": "\udc00"})"),
                                    std::string(R"({"x": "\q"})"),
                                    std::string(R"({"x": "\u12G4"})"),
                                    std::string(R"({} x)"),
                                    std::string(R"({"cash" 1})"),
                                    std::string(R"({cash: 1})"),
                                    std::string(R"({"soundSetting": {"sound": tru}})"),
                                    std::string(R"({"x": nul})"),
                                    std::string(R"({"cash": 1 "diamond": 2})"),
                                    std::string("{"),
                                    deep}) {
        // Fresh for each text, so a message left by the previous one cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(DatabaseFromJson(text, &error)) << text;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(error.rfind("the text is not valid JSON: parse error at line ", 0), 0u)
            << text << ": " << error;
    }
}

TEST(DatabaseJsonSyntax, NamesLineAndColumn) {
    std::string error;
    EXPECT_FALSE(DatabaseFromJson("{\n  \"cash\": ?\n}", &error));
    EXPECT_EQ(error,
              "the text is not valid JSON: parse error at line 2, column 11: unexpected character '?'");
}

TEST(DatabaseJsonSyntax, WritesTextAnyJsonReaderTakes) {
    Database d = BusyGame();
    // Holds what a writer must escape: quotes, a backslash, a tab and control characters up to
    // 0x1f, the last one below the space. The two bytes at the end are one UTF-8 letter and have
    // to come back as they were.
    d.Current().dateTime = "tab\there \"quoted\" back\\slash \x01\x1f caf\xC3\xA9";
    std::string text = DatabaseToJson(d);
    Json j = Json::parse(text); // an independent reader agrees with ours
    EXPECT_EQ(j["restaurant"][0]["dateTime"], d.Current().dateTime);
    EXPECT_EQ(j["restaurant"][0]["kitchen"][0]["cash"], 10.5);
    std::optional<Database> back = DatabaseFromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
}

// A save cut short anywhere (a torn write, a full disk) is refused, never half read.
TEST(DatabaseJsonSyntax, EveryTruncationIsRefused) {
    std::string text = DatabaseToJson(BusyGame());
    // Stops one short of the full length, so the longest piece lacks just the closing brace. This
    // relies on the writer ending at that brace: with a newline after it, the last piece would be
    // a complete save and would be accepted.
    for (std::size_t n = 0; n < text.size(); ++n) {
        std::string error;
        // ASSERT stops at the first length that goes wrong instead of reporting a failure for many
        // lengths in a row.
        ASSERT_FALSE(DatabaseFromJson(text.substr(0, n), &error)) << n;
        ASSERT_EQ(error.rfind("the text is not valid JSON", 0), 0u) << n << ": " << error;
    }
}

// Damaged bytes anywhere: the reader either refuses the text or yields a record that then
// writes and reads back unchanged.
TEST(DatabaseJsonSyntax, DamagedBytesNeverYieldAnUnstableRecord) {
    const std::string text = DatabaseToJson(BusyGame());
    // A fixed seed, and % instead of a standard distribution: the engine's sequence is set by the
    // standard while a distribution's is not, so a failing round can be repeated.
    std::mt19937 random(20260510);
    // Mostly characters that JSON itself uses, so that damage often gives nearly valid text and
    // reaches deep into the reader. The - 1 at its use leaves out the terminating zero.
    const char kBytes[] = "{}[]\",:0123456789.-+eE \\u\ntrufalsn\x01\xff";
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = text;
        // Draws may hit the same place twice or write the byte already there, so a round changes
        // at most three bytes and possibly none.
        for (int k = 0; k < 3; ++k)
            damaged[random() % damaged.size()] = kBytes[random() % (sizeof kBytes - 1)];
        std::optional<Database> d = DatabaseFromJson(damaged);
        if (!d)
            continue;
        ++accepted;
        // Starts from the record, not from the damaged text, which may hold unknown or repeated
        // keys that are rightly not written back.
        std::optional<Database> again = DatabaseFromJson(DatabaseToJson(*d));
        ASSERT_TRUE(again) << damaged;
        // Texts are compared instead of records, since a field holding NaN would make a record
        // unequal to itself.
        ASSERT_EQ(DatabaseToJson(*again), DatabaseToJson(*d)) << damaged;
    }
    // Without this, a reader that refused everything would pass the loop above.
    EXPECT_GT(accepted, 0); // some damage lands in a digit or a text and still reads
}

// One row of the table below: name becomes the test's name, so it must be unique and made of
// letters and digits.
struct Unreadable {
    const char* name;
    const char* text;
    // Only the beginning of the expected message, so a row can leave off the part it does not pin,
    // such as the column.
    const char* error;
};

class UnreadableText : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableText, IsRefusedNamingTheField) {
    std::string error;
    EXPECT_FALSE(DatabaseFromJson(GetParam().text, &error));
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
    EXPECT_FALSE(DatabaseFromJson(GetParam().text, nullptr)); // no error wanted: still refused
}

// 3000000000 is above 2147483647, the largest signed 32-bit value. Positions in the path count
// from 0, so the second kitchen of the second restaurant is restaurant[1].kitchen[1]. A null
// counts as absent for a named field, but as a list element it is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableText,
    testing::Values(Unreadable{"NotJson", "{\"cash\": 1",
                               "the text is not valid JSON: parse error at line 1"},
                    Unreadable{"Empty", "", "the text is not valid JSON"},
                    Unreadable{"NotAnObject", "[1, 2]", "the text must be an object, not an array"},
                    Unreadable{"TextForNumber", R"({"cash": "lots"})", "cash must be a number, not a text"},
                    Unreadable{"FractionForWhole", R"({"diamond": 1.5})", "diamond must be a whole number"},
                    Unreadable{"TooBigForWhole", R"({"diamond": 3000000000})", "diamond is out of range"},
                    Unreadable{"NumberForBool", R"({"soundSetting": {"sound": 1}})",
                               "soundSetting.sound must be true or false, not a number"},
                    Unreadable{"ObjectForList", R"({"item": {}})", "item must be an array, not an object"},
                    Unreadable{"Deep", R"({"restaurant": [{}, {"kitchen": [{}, {"cash": "x"}]}]})",
                               "restaurant[1].kitchen[1].cash must be a number, not a text"},
                    Unreadable{"NumberForText", R"({"restaurant": [{"dateTime": 20260510}]})",
                               "restaurant[0].dateTime must be a text, not a number"},
                    Unreadable{"NullInList", R"({"tutorialCompleted": [1, null]})",
                               "tutorialCompleted[1] must be a whole number, not null"}),
    [](const testing::TestParamInfo<Unreadable>& row) { return std::string(row.param.name); });

} // namespace
