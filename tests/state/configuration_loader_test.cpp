// Loading the balance file: the shipped file loads whole and in order, and every kind of broken
// file is refused with one error that names the file and the field at fault.
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "state/configuration_loader.h"

namespace {

using Json = nlohmann::ordered_json;

const std::string kShipped = std::string(KT_CONTENT_DIR) + "/configuration.json";

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string
// here, which Json::parse then rejects with an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WriteTemp(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + "kt_state_" + name + ".json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Works in both directions: the loader must have read each value for the writer to give it back,
// and a key of the file that the record does not hold makes the two differ.
TEST(ShippedConfiguration, LoadsWithEveryFieldInOrder) {
    Configuration c = LoadConfiguration(kShipped);
    EXPECT_FALSE(c.general.dataName.empty());

    // Writing the loaded record gives the file's own keys in the file's own order and the same
    // values: nothing is missing, nothing extra, nothing out of place.
    Json file = Json::parse(ReadFile(kShipped));
    Json written = Json::parse(ConfigurationToJson(c));
    // Json is the ordered variant, whose objects compare as sequences of pairs, so the same keys
    // in another order are unequal. Whole and fractional numbers compare by value: 5 equals 5.0.
    EXPECT_EQ(file, written) << "file:    " << file.dump() << "\nwritten: " << written.dump();
}

TEST(ShippedConfiguration, KeepsTheRecordShape) {
    Configuration c = LoadConfiguration(kShipped);
    // The first floor must be affordable from the start: nothing else earns money.
    EXPECT_GE(c.general.startCash, c.kitchen.baseUnlockPrice);
    // A hire can draw every grade, and every grade and skill have their numbers.
    EXPECT_EQ(c.experienceRate.size(), static_cast<std::size_t>(kExperienceCount));
    // One row for each pair of skill and grade. This checks the number of rows only; that a given
    // pair is there is the loader's own check, driven by the MissingSkillEffectiveRow and
    // MissingJuniorRow cases below.
    EXPECT_EQ(c.skillEffective.size(), static_cast<std::size_t>(kExperienceCount * kManagerSkillCount));
}

TEST(ConfigurationText, RoundTripsThroughItsOwnForm) {
    Configuration c = LoadConfiguration(kShipped);
    c.kitchen.hireManagerFactor = 1.15f; // not exact in binary: must come back as the same float
    c.elevator.loadFactor = 0.1f;
    // The text form has two hex digits a channel, so only whole 255ths survive it. This colour is
    // FF, 80, 00, 03; the 3 also needs its leading zero.
    c.experienceRate[2].borderColor = platform::Color{1.0f, 128 / 255.0f, 0.0f, 3 / 255.0f};
    // The quotes, the backslash and the line break each need an escape in JSON.
    c.general.dataName = "a \"quoted\"\\name\n";
    Configuration back = ParseConfiguration(ConfigurationToJson(c), "memory");
    // Exact equality, floats included, so the writer must give enough digits to bring back the
    // same float.
    EXPECT_EQ(back, c);
}

// A broken copy of the shipped file: the change, the field the message must name and what it
// must say about it.
struct BrokenCase {
    // Used twice, as the test's name and in the name of its temporary file. It must therefore be
    // unique in the table and made of letters and digits only.
    const char* name;
    // Edits the parsed shipped file in place. Each case makes a single kind of change, so that the
    // error found can only come from it.
    std::function<void(Json&)> breakIt;
    // Written as the loader names it, such as barrier[2].reduceProcessTime, while the edits use
    // JSON pointers such as /barrier/2. For a rule on several rows it is the table's name alone.
    const char* field;
    // A piece of the message that may stand anywhere after the field, not the whole text.
    const char* problem;
};

// The pointer must start with a slash. Indexing a non-const document with a pointer creates what
// is not there, so a mistyped path adds a new key and leaves the intended value as it was. The
// case then fails, because the loader accepts extra keys.
void Set(Json& j, const char* pointer, Json value) {
    j[Json::json_pointer(pointer)] = std::move(value);
}
// Erasing a key that is not there does nothing, so a mistyped key leaves the file whole and the
// case ends in "loaded a broken file".
void Erase(Json& j, const char* parent, const char* key) {
    j[Json::json_pointer(parent)].erase(key);
}

class BrokenConfiguration : public testing::TestWithParam<BrokenCase> {};

// Goes through a real file and not through ParseConfiguration, so the path in the error is the one
// that was given to the loader. An exception of another type is not caught here and fails the test
// as well.
TEST_P(BrokenConfiguration, IsRefusedNamingFileAndField) {
    const BrokenCase& c = GetParam();
    Json j = Json::parse(ReadFile(kShipped));
    c.breakIt(j);
    std::string path = WriteTemp(c.name, j.dump(2));
    try {
        LoadConfiguration(path);
        // FAIL returns from the test, so the file that was wrongly accepted stays on disk and can
        // be looked at.
        FAIL() << "loaded a broken file";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.File(), path);
        EXPECT_EQ(e.Field(), c.field);
        std::string message = e.what();
        // The closing space matters: without it an error on kitchen.bonus[1].level would also
        // match a case that expects kitchen.bonus.
        std::string head = path + ": " + c.field + " ";
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
    std::filesystem::remove(path);
}

// Leaves the remaining rows valid, so what is refused is their number against the number of
// floors. The MoreFloorsThanBarrierRows case reaches the same rule from the other side, by raising
// maxFloor and leaving the rows alone.
void DropLastBarrierRow(Json& j) {
    j["barrier"].erase(j["barrier"].size() - 1);
}

// Finds the row by its two values, so the case does not depend on the order of the table. If no
// row matches, nothing is removed.
void DropSkillEffectiveRow(Json& j, int skill, int experience) {
    auto& rows = j["skillEffective"];
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]["skill"] == skill && rows[i]["experience"] == experience) {
            rows.erase(i);
            // Stops at once, since the erase has moved the later rows down by one.
            return;
        }
}

// The rows stay in place and only their rates change. A skill with rate 0 cannot be drawn, which
// is what the two cases using this rely on. Every row of a listed skill is changed, as one left
// above zero would still offer it.
void ZeroRatesOfSkills(Json& j, std::initializer_list<int> skills) {
    for (auto& row : j["skillRate"])
        for (int s : skills)
            if (row["skill"] == s)
                row["rate"] = 0;
}

// Makes one test of each row, named by the function at the end, so a failure shows the row's name
// and a single row can be run by filter. Two kinds of "too large" are kept apart: 4294967296 is
// 2^32 and does not fit a 32-bit integer at all, so it is "out of range", while 100000 fits and
// breaks the limit of 1000. The lowest int is written as -2147483647 - 1 because 2147483648 is not
// an int literal.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenConfiguration,
    testing::Values(
        // Missing and mistyped fields.
        BrokenCase{"MissingField", [](Json& j) { Erase(j, "/kitchen", "upgradePriceFactor"); },
                   "kitchen.upgradePriceFactor", "is missing"},
        BrokenCase{"MissingTable", [](Json& j) { j.erase("freeCash"); }, "freeCash", "is missing"},
        BrokenCase{"MissingRowField", [](Json& j) { Erase(j, "/barrier/2", "reduceProcessTime"); },
                   "barrier[2].reduceProcessTime", "is missing"},
        BrokenCase{"NullNumber", [](Json& j) { Set(j, "/general/startCash", nullptr); }, "general.startCash",
                   "must be a number, not null"},
        BrokenCase{"NumberAsText", [](Json& j) { Set(j, "/general/startDiamond", "25"); },
                   "general.startDiamond", "must be a whole number, not a text"},
        BrokenCase{"FractionForWhole", [](Json& j) { Set(j, "/kitchen/maxLevel", 3.5); }, "kitchen.maxLevel",
                   "must be a whole number, not a fractional number"},
        BrokenCase{"TextAsNumber", [](Json& j) { Set(j, "/general/dataName", 5); }, "general.dataName",
                   "must be a text, not a number"},
        BrokenCase{"ObjectForArray", [](Json& j) { Set(j, "/kitchen/bonus", Json::object()); },
                   "kitchen.bonus", "must be an array, not an object"},
        BrokenCase{"ArrayForTable", [](Json& j) { Set(j, "/general", Json::array()); }, "general",
                   "must be an object, not an array"},
        BrokenCase{"WholeNumberTooBig", [](Json& j) { Set(j, "/kitchen/maxFloor", 4294967296LL); },
                   "kitchen.maxFloor", "out of range"},
        BrokenCase{"EnumOutOfRange", [](Json& j) { Set(j, "/skillRate/0/skill", 9); }, "skillRate[0].skill",
                   "must be one of 0 to 5"},
        BrokenCase{"BadColour", [](Json& j) { Set(j, "/experienceRate/1/textColor", "#FFF"); },
                   "experienceRate[1].textColor", "must be a colour text \"#RRGGBBAA\""},
        BrokenCase{"ColourNotHex", [](Json& j) { Set(j, "/experienceRate/0/borderColor", "#GG0000FF"); },
                   "experienceRate[0].borderColor", "#GG0000FF"},
        // The balance rules.
        BrokenCase{"EmptyKitchenBonus", [](Json& j) { Set(j, "/kitchen/bonus", Json::array()); },
                   "kitchen.bonus", "must have at least one row"},
        BrokenCase{"EmptyElevatorBonus", [](Json& j) { Set(j, "/elevator/bonus", Json::array()); },
                   "elevator.bonus", "must have at least one row"},
        BrokenCase{"EmptyRestaurantBonus", [](Json& j) { Set(j, "/restaurant/bonus", Json::array()); },
                   "restaurant.bonus", "must have at least one row"},
        BrokenCase{"BonusOutOfOrder", [](Json& j) { Set(j, "/kitchen/bonus/1/level", 10); },
                   "kitchen.bonus[1].level", "must be above the level of the row before (10)"},
        BrokenCase{"ZeroBarrierStep", [](Json& j) { Set(j, "/kitchen/barrierStep", 0); },
                   "kitchen.barrierStep", "must be > 0"},
        BrokenCase{"NegativeBarrierStep", [](Json& j) { Set(j, "/kitchen/barrierStep", -5); },
                   "kitchen.barrierStep", "must be > 0"},
        BrokenCase{"ZeroKitchenPriceGrowth", [](Json& j) { Set(j, "/kitchen/upgradePriceFactor", 0.0); },
                   "kitchen.upgradePriceFactor", "must be > 0"},
        BrokenCase{"NegativeElevatorPriceGrowth",
                   [](Json& j) { Set(j, "/elevator/upgradePriceFactor", -1.0); },
                   "elevator.upgradePriceFactor", "must be > 0"},
        BrokenCase{"ZeroRestaurantPriceGrowth", [](Json& j) { Set(j, "/restaurant/upgradePriceFactor", 0); },
                   "restaurant.upgradePriceFactor", "must be > 0"},
        BrokenCase{"ZeroCookingTime", [](Json& j) { Set(j, "/kitchen/baseCookingTime", 0.0); },
                   "kitchen.baseCookingTime", "must be > 0"},
        BrokenCase{"NegativeElevatorLoading", [](Json& j) { Set(j, "/elevator/baseLoadingTime", -2.0); },
                   "elevator.baseLoadingTime", "must be > 0"},
        BrokenCase{"ZeroRestaurantLoading", [](Json& j) { Set(j, "/restaurant/baseLoadingTime", 0.0); },
                   "restaurant.baseLoadingTime", "must be > 0"},
        BrokenCase{"ZeroCookSpeed", [](Json& j) { Set(j, "/kitchen/baseWalkingSpeed", 0.0); },
                   "kitchen.baseWalkingSpeed", "must be > 0"},
        BrokenCase{"ZeroCabinSpeed", [](Json& j) { Set(j, "/elevator/baseMovementSpeed", 0.0); },
                   "elevator.baseMovementSpeed", "must be > 0"},
        BrokenCase{"NegativeWaiterSpeed", [](Json& j) { Set(j, "/restaurant/baseWalkingSpeed", -1.2); },
                   "restaurant.baseWalkingSpeed", "must be > 0"},
        BrokenCase{"ZeroBarrierFactor", [](Json& j) { Set(j, "/kitchen/unlockBarrierFactor", 0.0); },
                   "kitchen.unlockBarrierFactor", "must be > 0"},
        BrokenCase{"ZeroCapacityFactor", [](Json& j) { Set(j, "/kitchen/transporterCapacityFactor", 0.0); },
                   "kitchen.transporterCapacityFactor", "must be > 0"},
        BrokenCase{"ZeroWaiterLoad", [](Json& j) { Set(j, "/restaurant/loadFactor", 0.0); },
                   "restaurant.loadFactor", "must be > 0"},
        BrokenCase{"EmptyDataName", [](Json& j) { Set(j, "/general/dataName", ""); }, "general.dataName",
                   "must not be empty"},
        BrokenCase{"OfflineCapBelowMinimum", [](Json& j) { Set(j, "/general/maxOfflineTime", 10); },
                   "general.maxOfflineTime", "must be >= general.minOfflineTime"},
        BrokenCase{"BoostCapBelowDuration", [](Json& j) { Set(j, "/boost/boostIncomeMaxDuration", 60); },
                   "boost.boostIncomeMaxDuration", "must be >= boost.boostIncomeDuration"},
        BrokenCase{"FloorDiamondBoundsCrossed", [](Json& j) { Set(j, "/kitchen/maxSuperCashUnlock", 1); },
                   "kitchen.maxSuperCashUnlock", "must be >= kitchen.minSuperCashUnlock"},
        BrokenCase{"TooFewBarrierRows", DropLastBarrierRow, "barrier", "needs 5 rows"},
        BrokenCase{"MoreFloorsThanBarrierRows", [](Json& j) { Set(j, "/kitchen/maxFloor", 31); }, "barrier",
                   "needs 6 rows"},
        BrokenCase{"ZeroBarrierDuration", [](Json& j) { Set(j, "/barrier/0/unlockDuration", 0); },
                   "barrier[0].unlockDuration", "must be > 0"},
        BrokenCase{"MissingSkillEffectiveRow", [](Json& j) { DropSkillEffectiveRow(j, 5, 3); },
                   "skillEffective", "has no row for skill LoadExpansion (5) with experience Master (3)"},
        BrokenCase{"MissingJuniorRow", [](Json& j) { DropSkillEffectiveRow(j, 0, 0); }, "skillEffective",
                   "has no row for skill UpgradeCost (0) with experience Junior (0)"},
        BrokenCase{"UpgradeCostAtHundredPercent", [](Json& j) { Set(j, "/skillEffective/0/effective", 100); },
                   "skillEffective[0].effective", "must be <= 99"},
        BrokenCase{"ZeroSpeedMultiplier", [](Json& j) { Set(j, "/skillEffective/5/effective", 0); },
                   "skillEffective[5].effective", "must be >= 1"},
        BrokenCase{"NoKitchenSkill",
                   [](Json& j) {
                       // With these three at zero a kitchen manager has nothing to draw, although
                       // the elevator skills 3, 4 and 5 keep their rates. A total above zero over
                       // the whole table is therefore not enough.
                       ZeroRatesOfSkills(j, {0, 1, 2});
                   },
                   "skillRate", "leaves Kitchen managers without a skill"},
        BrokenCase{"NoElevatorSkill",
                   [](Json& j) {
                       // Skill 0 is in this list and in the kitchen's, as both kinds of manager
                       // can draw it. Leaving it out here would leave the elevator a skill, and
                       // the file would be accepted.
                       ZeroRatesOfSkills(j, {0, 3, 4, 5});
                   },
                   "skillRate", "leaves Elevator managers without a skill"},
        BrokenCase{"FirstGradeNotJunior", [](Json& j) { Set(j, "/experienceRate/0/experience", 1); },
                   "experienceRate[0].experience", "must be Junior (0)"},
        BrokenCase{"AdvertHireHasNoGrade",
                   [](Json& j) {
                       // Starts at 1, so the first row keeps its rate and the total stays above
                       // zero. The file must still be refused, since the rule asks for a later row
                       // that can be drawn.
                       for (std::size_t i = 1; i < j["experienceRate"].size(); ++i)
                           j["experienceRate"][i]["rate"] = 0;
                   },
                   "experienceRate", "needs a row after the first with rate > 0"},
        // Upper bounds: no number may be so large that the sums and products made of it leave
        // their type (the milestone diamonds of a save wrapped to -2147483624 that way).
        BrokenCase{"MilestoneDiamondsAtIntMax",
                   [](Json& j) { Set(j, "/restaurant/bonus/0/superCash", 2147483647); },
                   "restaurant.bonus[0].superCash", "must be <= 1000000"},
        BrokenCase{"MilestoneLevelBelowZero",
                   [](Json& j) { Set(j, "/kitchen/bonus/0/level", -2147483647 - 1); },
                   "kitchen.bonus[0].level", "must be >= 0"},
        BrokenCase{"StartCashBeyondAnyScreen", [](Json& j) { Set(j, "/general/startCash", 1e300); },
                   "general.startCash", "must be <= 1000000000000000"},
        BrokenCase{"MoreFloorsThanABuildingShows", [](Json& j) { Set(j, "/kitchen/maxFloor", 100000); },
                   "kitchen.maxFloor", "must be <= 1000"},
        BrokenCase{"ElevatorSpeedGrowthBeyondAnyUse",
                   [](Json& j) { Set(j, "/elevator/movementSpeedFactor", 1e7); },
                   "elevator.movementSpeedFactor", "must be <= 1000000"},
        BrokenCase{"SkillRateAtIntMax", [](Json& j) { Set(j, "/skillRate/1/rate", 2147483647); },
                   "skillRate[1].rate", "must be <= 1000000"},
        BrokenCase{"ExperienceRateAtIntMax", [](Json& j) { Set(j, "/experienceRate/1/rate", 2147483647); },
                   "experienceRate[1].rate", "must be <= 1000000"},
        BrokenCase{"SkillRatesAddingUpBeyondADraw",
                   [](Json& j) {
                       // A copy, not a reference: push_back can move the array's storage while the
                       // loop runs.
                       Json row = j["skillRate"][0];
                       // Exactly the largest rate a row may have, so every added row passes its
                       // own check and only the sum is left to refuse.
                       row["rate"] = 1000000;
                       // 2200 rows of 1000000 make 2200000000, above the int maximum of
                       // 2147483647. At this rate 2147 added rows alone would still stay below it.
                       for (int i = 0; i < 2200; ++i)
                           j["skillRate"].push_back(row);
                   },
                   "skillRate", "rates must add up to at most 2147483647"}),
    [](const testing::TestParamInfo<BrokenCase>& row) { return std::string(row.param.name); });

// Faults of the file as a whole name the file alone.
TEST(BrokenConfigurationFile, MissingFileIsNamed) {
    // Nothing creates this file; the other tests write their temporary files under different
    // names.
    std::string path = testing::TempDir() + "kt_state_no_such_file.json";
    try {
        LoadConfiguration(path);
        FAIL();
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.Field(), "");
        // With no field the message has no colon after the path, and the reason follows directly.
        // The whole text is compared, including the system's wording for a missing file.
        EXPECT_EQ(std::string(e.what()), path + " cannot be opened: No such file or directory");
    }
}

TEST(BrokenConfigurationFile, BadJsonNamesTheSpot) {
    std::string text = ReadFile(kShipped);
    // Puts a bare word where a key is expected. The search includes both quotes, so it finds the
    // key itself and not a longer one such as boostIncomeDuration. If the key were not there,
    // insert would throw.
    text.insert(text.find("\"boost\""), "oops ");
    std::string path = WriteTemp("bad_json", text);
    try {
        LoadConfiguration(path);
        FAIL();
    } catch (const ConfigError& e) {
        std::string message = e.what();
        EXPECT_EQ(e.Field(), "");
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. The line number itself is left open, so that edits to the shipped file do not
        // break the test.
        EXPECT_EQ(message.rfind(path + " is not valid JSON: parse error at line ", 0), 0u) << message;
    }
    std::filesystem::remove(path);
}

TEST(BrokenConfigurationFile, TopLevelMustBeAnObject) {
    // An array, a number and null are well-formed JSON, so these get past the parser and are
    // refused for their type.
    for (const char* text : {"[]", "42", "null", ""}) {
        try {
            // No file of this name is opened. The second argument only tells the error which name
            // to report.
            ParseConfiguration(text, "content/configuration.json");
            FAIL() << text;
        } catch (const ConfigError& e) {
            std::string message = e.what();
            EXPECT_EQ(message.rfind("content/configuration.json ", 0), 0u) << message;
        }
    }
}

// A note inside the file leaves no trace in the record. It follows that a misspelt key is reported
// as the real field missing, not as an unknown one. The shipped file is held to more:
// LoadsWithEveryFieldInOrder fails on any extra key.
TEST(BrokenConfigurationFile, ExtraKeysAreIgnored) {
    Json j = Json::parse(ReadFile(kShipped));
    j["kitchen"]["comment"] = "tuned for the first quarter hour";
    EXPECT_EQ(ParseConfiguration(j.dump(), "memory"), LoadConfiguration(kShipped));
}

} // namespace
