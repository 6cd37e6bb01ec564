// Loading the shop's product tables: the shipped file loads whole, and every kind of broken file
// is refused with one error naming the file and the field at fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "rewards/shop_products_loader.h"

namespace {

using Json = nlohmann::ordered_json;

// KT_CONTENT_DIR must be a string literal supplied by the build, because the tests read the
// shipped file itself.
const std::string kShipped = std::string(KT_CONTENT_DIR) + "/shop.json";

// Parses the file afresh on each call, so a caller may damage its copy without touching another
// test's. If the file cannot be opened, the parse throws and the calling test fails.
Json Shipped() {
    std::ifstream in(kShipped);
    return Json::parse(in);
}

// Compares the loader with a plain parse of the same file, so new prices or rows in the content
// need no edit here.
TEST(ShippedShop, LoadsEveryTableAsWritten) {
    const ShopProducts p = LoadShopProducts(kShipped);
    const Json file = Shipped();
    // The sizes are asserted first because the loops below count by the loader's rows and index
    // the file's arrays with that count.
    ASSERT_EQ(p.coinProduct.size(), file["coinProduct"].size());
    ASSERT_EQ(p.boostProduct.size(), file["boostProduct"].size());
    ASSERT_EQ(p.diamondProduct.size(), file["diamondProduct"].size());
    for (std::size_t i = 0; i < p.coinProduct.size(); ++i) {
        EXPECT_EQ(p.coinProduct[i].value, file["coinProduct"][i]["value"].get<int>());
        EXPECT_EQ(p.coinProduct[i].price, file["coinProduct"][i]["price"].get<int>());
        EXPECT_EQ(p.coinProduct[i].valueLabel, nullptr); // labels come with the screen
    }
    for (std::size_t i = 0; i < p.boostProduct.size(); ++i) {
        EXPECT_EQ(p.boostProduct[i].time, file["boostProduct"][i]["time"].get<int>());
        EXPECT_EQ(p.boostProduct[i].value, file["boostProduct"][i]["value"].get<int>());
        EXPECT_EQ(p.boostProduct[i].price, file["boostProduct"][i]["price"].get<int>());
    }
    for (std::size_t i = 0; i < p.diamondProduct.size(); ++i) {
        EXPECT_EQ(p.diamondProduct[i].id, file["diamondProduct"][i]["id"].get<int>());
        EXPECT_EQ(p.diamondProduct[i].value, file["diamondProduct"][i]["value"].get<int>());
        // Reading the expected price as float narrows it the way the loaded price is stored.
        // Against the double 0.99, a stored 0.99f would compare unequal.
        EXPECT_EQ(p.diamondProduct[i].price, file["diamondProduct"][i]["price"].get<float>());
    }
}

TEST(ShopFile, AMissingFileIsRefusedNamingIt) {
    const std::string path = testing::TempDir() + "kt_no_such_shop.json";
    // Clears a leftover from an earlier run. Removing a file that does not exist is no error here.
    std::filesystem::remove(path);
    try {
        LoadShopProducts(path);
        // Reached when nothing was thrown. An exception of another type passes the handler below
        // and fails the test too.
        FAIL() << "loaded a file that is not there";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.File(), path);
        // An empty field marks a fault of the file as a whole, and the message then runs from the
        // path straight into the problem, with no colon between them.
        EXPECT_EQ(e.Field(), "");
        EXPECT_NE(std::string(e.what()).find(path + " cannot be opened"), std::string::npos) << e.what();
    }
}

// A broken copy of the shipped file: the change, the field the message must name and what it
// must say about it.
struct BrokenShop {
    const char* name;
    // Edits a fresh parse of the shipped file in place. The result is written back to text before
    // loading, so the loader goes through its whole path.
    std::function<void(Json&)> breakIt;
    // Written as the errors spell it, with rows counted from zero, such as diamondProduct[2].id.
    // It must match exactly, while the problem need only occur somewhere in the message.
    const char* field;
    const char* problem;
};

// The pointer walks keys and indices, so "/coinProduct/0/price" is the price of the first bundle.
// A last key that does not exist yet is added, which the test with the designer's note relies on.
void Set(Json& j, const char* pointer, Json value) {
    j[Json::json_pointer(pointer)] = std::move(value);
}

class BrokenShopFile : public testing::TestWithParam<BrokenShop> {};

TEST_P(BrokenShopFile, IsRefusedNamingFileAndField) {
    const BrokenShop& c = GetParam();
    Json j = Shipped();
    c.breakIt(j);
    try {
        // The second argument is the name the errors must carry. The content comes from the first.
        ParseShopProducts(j.dump(2), "content/shop.json");
        FAIL() << "loaded a broken file";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.File(), "content/shop.json");
        EXPECT_EQ(e.Field(), c.field);
        const std::string message = e.what();
        // The trailing space makes the whole field name count: a message about coinProduct[0] does
        // not pass for one about coinProduct.
        const std::string head = std::string("content/shop.json: ") + c.field + " ";
        EXPECT_EQ(message.substr(0, head.size()), head) << message;
        EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
}

// Each row makes one change, and most bounds are tried one step outside, such as 59 against a
// least time of 60. The price 4294967296 is 2^32, which would become 0 if cut to 32 bits and be
// reported as too small instead of too large. The rows are addressed by index, so the shipped file
// needs at least six packs and four boosts; nlohmann fills gaps with nulls, and a case could then
// meet a different fault.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenShopFile,
    testing::Values(
        BrokenShop{"MissingTable", [](Json& j) { j.erase("boostProduct"); }, "boostProduct", "is missing"},
        BrokenShop{"TableNotArray", [](Json& j) { Set(j, "/coinProduct", Json::object()); }, "coinProduct",
                   "must be an array, not an object"},
        BrokenShop{"EmptyTable", [](Json& j) { Set(j, "/diamondProduct", Json::array()); }, "diamondProduct",
                   "must have at least one row"},
        BrokenShop{"TooManyRows",
                   [](Json& j) {
                       // Adding kMaxRows copies to a table that already has a row exceeds the
                       // limit whatever the shipped count is. The expected message spells the
                       // limit out as 24, so changing the constant means changing that text as
                       // well.
                       for (int i = 0; i < ShopProductsLimits::kMaxRows; ++i)
                           j["coinProduct"].push_back(j["coinProduct"][0]);
                   },
                   "coinProduct", "must have at most 24 rows"},
        BrokenShop{"RowNotObject", [](Json& j) { Set(j, "/boostProduct/1", 5); }, "boostProduct[1]",
                   "must be an object, not a number"},
        BrokenShop{"MissingField", [](Json& j) { j["diamondProduct"][2].erase("id"); },
                   "diamondProduct[2].id", "is missing"},
        BrokenShop{"PriceAsText", [](Json& j) { Set(j, "/coinProduct/0/price", "5"); },
                   "coinProduct[0].price", "must be a whole number, not a text"},
        BrokenShop{"FractionalDiamonds", [](Json& j) { Set(j, "/diamondProduct/0/value", 20.5); },
                   "diamondProduct[0].value", "must be a whole number, not a fractional number"},
        BrokenShop{"NullTime", [](Json& j) { Set(j, "/boostProduct/0/time", nullptr); },
                   "boostProduct[0].time", "must be a whole number, not null"},
        BrokenShop{"FreeCashBundle", [](Json& j) { Set(j, "/coinProduct/1/price", 0); },
                   "coinProduct[1].price", "must be >= 1"},
        BrokenShop{"HugeCashBundle", [](Json& j) { Set(j, "/coinProduct/0/value", 1000001); },
                   "coinProduct[0].value", "must be <= 1000000"},
        BrokenShop{"PriceBeyondAnyInt", [](Json& j) { Set(j, "/boostProduct/2/price", 4294967296LL); },
                   "boostProduct[2].price", "must be <= 100000"},
        BrokenShop{"NegativeValue", [](Json& j) { Set(j, "/coinProduct/0/value", -3); },
                   "coinProduct[0].value", "must be >= 1"},
        BrokenShop{"TimesOne", [](Json& j) { Set(j, "/boostProduct/0/value", 1); }, "boostProduct[0].value",
                   "must be >= 2"},
        BrokenShop{"TimesTooMany", [](Json& j) { Set(j, "/boostProduct/0/value", 101); },
                   "boostProduct[0].value", "must be <= 100"},
        BrokenShop{"BoostTooShort", [](Json& j) { Set(j, "/boostProduct/3/time", 59); },
                   "boostProduct[3].time", "must be >= 60"},
        BrokenShop{"BoostTooLong", [](Json& j) { Set(j, "/boostProduct/3/time", 604801); },
                   "boostProduct[3].time", "must be <= 604800"},
        BrokenShop{"ZeroId", [](Json& j) { Set(j, "/diamondProduct/1/id", 0); }, "diamondProduct[1].id",
                   "must be >= 1"},
        BrokenShop{"SameIdTwice",
                   [](Json& j) { Set(j, "/diamondProduct/3/id", j["diamondProduct"][1]["id"]); },
                   "diamondProduct[3].id", "must differ from diamondProduct[1].id"},
        BrokenShop{"FreePack", [](Json& j) { Set(j, "/diamondProduct/0/price", 0); },
                   "diamondProduct[0].price", "must be > 0"},
        BrokenShop{"PriceAsTextMoney", [](Json& j) { Set(j, "/diamondProduct/0/price", "0.99"); },
                   "diamondProduct[0].price", "must be a number, not a text"},
        BrokenShop{"TooDear", [](Json& j) { Set(j, "/diamondProduct/5/price", 10000.01); },
                   "diamondProduct[5].price", "must be <= 10000"},
        BrokenShop{"FractionOfACent", [](Json& j) { Set(j, "/diamondProduct/1/price", 4.995); },
                   "diamondProduct[1].price", "must be in whole cents"}),
    [](const auto& row) { return std::string(row.param.name); });

// Faults of the file as a whole: the message names the file alone.
struct BrokenText {
    const char* name;
    // A string rather than a pointer, because some cases build their text by repeating a
    // character.
    std::string text;
    const char* problem;
};

class BrokenShopText : public testing::TestWithParam<BrokenText> {};

TEST_P(BrokenShopText, IsRefusedNamingTheFile) {
    const BrokenText& c = GetParam();
    try {
        ParseShopProducts(c.text, "content/shop.json");
        FAIL() << "loaded a broken file";
    } catch (const ConfigError& e) {
        EXPECT_EQ(e.Field(), "");
        // A match at position 0 makes this a test of how the message starts. The space straight
        // after the name sets it apart from field faults, which put a colon there.
        EXPECT_EQ(std::string(e.what()).rfind("content/shop.json ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenShopText,
    testing::Values(
        BrokenText{"NotJson", "{\n  \"coinProduct\": [,]\n}", "is not valid JSON: parse error at line 2"},
        BrokenText{"NotAnObject", "[1, 2]", "must hold an object, not an array"},
        BrokenText{"Empty", "", "is not valid JSON"},
        BrokenText{"NumberTooBig", "{\"coinProduct\": [{\"value\": 1e999}]}", "is not valid JSON"},
        BrokenText{"NestedTooDeep", std::string(40, '[') + std::string(40, ']'),
                   "nests deeper than 8 levels"},
        BrokenText{"TooLarge", std::string(ShopProductsLimits::kMaxBytes + 1, ' '), "is larger than"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ShopFile, WholeNumbersMayBeSpelledWithAPointAndUnknownMembersArePassedOver) {
    Json j = Shipped();
    // Written out as 7.0, so the loader meets a number with a point. It is accepted because its
    // fraction is zero, unlike the 20.5 refused above.
    Set(j, "/coinProduct/0/value", 7.0);
    Set(j, "/coinProduct/0/note", "a designer's note");
    // The reverse case: a money price spelled as an integer. It is 100 whole cents and loads as
    // 1.0f, which a float holds exactly.
    Set(j, "/diamondProduct/0/price", 1);
    const ShopProducts p = ParseShopProducts(j.dump(), "memory");
    EXPECT_EQ(p.coinProduct[0].value, 7);
    EXPECT_EQ(p.diamondProduct[0].price, 1.0f);
}

} // namespace
