// Records to JSON text and back through the one helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/json_helper.h"

namespace {

// Sends records through JsonHelper to text and back, covering three ways a type can define its
// conversion: the library's macro, functions on ordered_json, and functions on plain json. The
// tests check key order, exact round trips, the exceptions raised for bad text, and what happens
// to bytes that are not UTF-8.
struct Pack {
    int zeta = 0;
    std::string alpha;
    double price = 0;
    std::vector<int> list;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE(Pack, zeta, alpha, price, list)
};

// A record that writes its fields in its own order.
struct Ordered {
    int zeta = 0;
    std::string alpha;
};
// ordered_json keeps insertion order, so the order of these assignments is the order of the keys
// in the text.
void to_json(nlohmann::ordered_json& j, const Ordered& o) {
    j["zeta"] = o.zeta;
    j["alpha"] = o.alpha;
}
// Fields are looked up by name, so the input may list them in another order; at() raises if a key
// is absent.
void from_json(const nlohmann::ordered_json& j, Ordered& o) {
    j.at("zeta").get_to(o.zeta);
    j.at("alpha").get_to(o.alpha);
}

// A record whose functions only know the plain json type.
struct Plain {
    int b = 0;
    int a = 0;
};
// Plain json sorts its keys, so "a" precedes "b" in the text whatever the order here.
void to_json(nlohmann::json& j, const Plain& p) {
    j = nlohmann::json{{"b", p.b}, {"a", p.a}};
}
void from_json(const nlohmann::json& j, Plain& p) {
    j.at("b").get_to(p.b);
    j.at("a").get_to(p.a);
}

TEST(JsonHelper, AnOrderedRecordKeepsItsFieldOrder) {
    const std::string text = JsonHelper::ToJson(Ordered{3, "x"});
    EXPECT_EQ(text, R"({"zeta":3,"alpha":"x"})");
    EXPECT_EQ(JsonHelper::ToObject<Ordered>(R"({"alpha":"y","zeta":4})").zeta, 4);
}

TEST(JsonHelper, RecordsReadBackWhatTheyWrote) {
    Pack p{3, "x\"y", 1e15 + 0.5, {1, 2}};
    const std::string text = JsonHelper::ToJson(p);
    // The keys come out alphabetically, not in declaration order. The price needs 17 significant
    // digits to read back as the same double, which the exact comparison below relies on.
    EXPECT_EQ(text, R"({"alpha":"x\"y","list":[1,2],"price":1.0000000000000005e+15,"zeta":3})");
    const Pack back = JsonHelper::ToObject<Pack>(text);
    EXPECT_EQ(back.zeta, 3);
    EXPECT_EQ(back.alpha, "x\"y");
    EXPECT_EQ(back.price, 1e15 + 0.5);
    EXPECT_EQ(back.list, (std::vector<int>{1, 2}));
}

TEST(JsonHelper, RecordsOfThePlainJsonTypeWorkToo) {
    const std::string text = JsonHelper::ToJson(Plain{2, 1});
    EXPECT_EQ(JsonHelper::ToObject<Plain>(text).a, 1);
    EXPECT_EQ(JsonHelper::ToObject<Plain>(text).b, 2);
    EXPECT_EQ(JsonHelper::ToJson(std::vector<Plain>{{1, 2}}).front(), '[');
}

// The inputs fail in different ways: cut-off text, an array where an object is needed, and a
// string where an int is needed. Empty text is held only to the wider std::exception.
TEST(JsonHelper, TextThatDoesNotParseOrFitRaises) {
    EXPECT_THROW(JsonHelper::ToObject<Pack>("{\"zeta\":"), nlohmann::json::exception);
    EXPECT_THROW(JsonHelper::ToObject<Pack>("[1,2]"), nlohmann::json::exception);
    EXPECT_THROW(JsonHelper::ToObject<Pack>(R"({"zeta":"three","alpha":"","price":0,"list":[]})"),
                 nlohmann::json::exception);
    EXPECT_THROW(JsonHelper::ToObject<Pack>(""), std::exception);
}

TEST(JsonHelper, BrokenUtf8IsWrittenRatherThanRaised) {
    Pack p;
    // The byte 0xFF cannot occur in UTF-8, and the library's default dump raises on it. The helper
    // has to write U+FFFD, the bytes EF BF BD, in its place.
    p.alpha = std::string("ok\xff", 3);
    const std::string text = JsonHelper::ToJson(p);
    EXPECT_NE(text.find("ok\xEF\xBF\xBD"), std::string::npos);
}

} // namespace
