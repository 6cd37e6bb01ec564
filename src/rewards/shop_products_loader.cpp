/*
 * Turns JSON text into checked product tables, or throws a ConfigError naming the first problem
 * met. LoadShopProducts reads the file and passes its text to ParseShopProducts, which tests size,
 * then nesting, then syntax, then the tables in the order coins, boosts, diamonds. Reader does the
 * field checks: it carries the name used in messages, builds each field's path and hands back a
 * value already within its bounds. Nothing is returned until the last row has passed.
 */
#include "rewards/shop_products_loader.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::json;
using namespace ShopProductsLimits;

std::string Indexed(const std::string& table, std::size_t i) {
    return table + "[" + std::to_string(i) + "]";
}

std::string KindOf(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_float:
        return std::isfinite(j.get<double>()) && j.get<double>() == std::floor(j.get<double>())
                   ? "a number"
                   : "a fractional number";
    default:
        return "a number";
    }
}

std::string NumberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// How deep arrays and objects nest, strings skipped; stops counting once past the limit, so a
// hostile file costs one pass and no recursion.
int NestingDepth(const std::string& text) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and expose brackets that are only text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > kMaxDepth)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Line and column (both from 1) of a byte offset, for parse errors.
std::string Where(const std::string& text, std::size_t byte) {
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i)
        if (text[i] == '\n')
            ++line, lineStart = i + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(byte - lineStart + 1);
}

class Reader {
public:
    explicit Reader(const std::string& name) : name(name) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw ConfigError(name, field, problem);
    }

    // An empty at stands for the root, so the path is the bare key; otherwise at diamondProduct[2]
    // and key price give diamondProduct[2].price. The result refers into object and lasts no
    // longer than it does.
    const Json& Member(const Json& object, const std::string& at, const char* key) const {
        const auto it = object.find(key);
        if (it == object.end())
            Fail(at.empty() ? key : at + "." + key, "is missing");
        return *it;
    }

    // A whole number within [min, max]; 3.0 counts as whole, 3.5 does not.
    int Whole(const Json& row, const std::string& at, const char* key, long long min, long long max) const {
        const std::string field = at + "." + key;
        const Json& j = Member(row, at, key);
        long long v = 0;
        // is_number_integer is true of unsigned values as well, so these are tested first. One too
        // big for long long is pinned to its maximum; a plain cast would turn it negative and
        // report the wrong bound.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            v = u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                    ? std::numeric_limits<long long>::max()
                    : static_cast<long long>(u);
        } else if (j.is_number_integer()) {
            v = j.get<long long>();
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!std::isfinite(d) || d != std::floor(d))
                Fail(field, "must be a whole number, not a fractional number");
            // Converting a double outside long long's range is undefined, so anything past 9e15 is
            // pinned to an extreme and left to the bounds below: 1e300 is reported as above max.
            if (std::fabs(d) > 9e15)
                v = d < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
            else
                v = static_cast<long long>(d);
        } else {
            Fail(field, "must be a whole number, not " + KindOf(j));
        }
        if (v < min)
            Fail(field, "must be >= " + std::to_string(min));
        if (v > max)
            Fail(field, "must be <= " + std::to_string(max));
        // Each caller's bounds lie within int, so the narrowing loses nothing.
        return static_cast<int>(v);
    }

    // A dollar price: above 0, at most kMaxMoney, in whole cents.
    float Money(const Json& row, const std::string& at, const char* key) const {
        const std::string field = at + "." + key;
        const Json& j = Member(row, at, key);
        if (!j.is_number())
            Fail(field, "must be a number, not " + KindOf(j));
        const double d = j.get<double>();
        if (!std::isfinite(d))
            Fail(field, "must be a finite number");
        if (!(d > 0))
            Fail(field, "must be > 0");
        if (d > kMaxMoney)
            Fail(field, "must be <= " + NumberText(kMaxMoney));
        // The deposit screen charges the price rounded up to the cent; the shop shows it as
        // written. Both must agree, so prices come in whole cents.
        const double cents = d * 100;
        // 0.29 * 100 comes out a hair under 29, which the tolerance lets pass; 0.295 gives about
        // 29.5, half a cent off, and is refused.
        if (std::fabs(cents - std::round(cents)) > 1e-6)
            Fail(field, "must be in whole cents (" + NumberText(d) + " is not)");
        // Narrowed last: near 10000, floats lie about 0.001 apart, too coarse for the cent test
        // above.
        return static_cast<float>(d);
    }

    // The rows of one table: an array of 1 to kMaxRows objects.
    const Json& Table(const Json& root, const char* key) const {
        const Json& t = Member(root, "", key);
        if (!t.is_array())
            Fail(key, "must be an array, not " + KindOf(t));
        if (t.empty())
            Fail(key, "must have at least one row");
        if (t.size() > static_cast<std::size_t>(kMaxRows))
            Fail(key,
                 "must have at most " + std::to_string(kMaxRows) + " rows, not " + std::to_string(t.size()));
        for (std::size_t i = 0; i < t.size(); ++i)
            if (!t[i].is_object())
                Fail(Indexed(key, i), "must be an object, not " + KindOf(t[i]));
        return t;
    }

private:
    // Held by reference: the string given to the constructor must outlive the Reader.
    const std::string& name;
};

} // namespace

ShopProducts ParseShopProducts(const std::string& text, const std::string& name) {
    Reader r(name);
    // The order matters: the size limit bounds the scan for depth, and the depth limit bounds how
    // far the parser can nest.
    if (text.size() > kMaxBytes)
        r.Fail("", "is larger than " + std::to_string(kMaxBytes) + " bytes");
    if (NestingDepth(text) > kMaxDepth)
        r.Fail("", "nests deeper than " + std::to_string(kMaxDepth) + " levels");
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library counts bytes from 1 and Where from 0, hence the minus one; a byte of 0 is
        // passed as it is, since subtracting would wrap round.
        r.Fail("", "is not valid JSON: parse error at " + Where(text, e.byte == 0 ? 0 : e.byte - 1));
    } catch (const Json::exception&) {
        // A number too large for a double, for one.
        r.Fail("", "is not valid JSON: a value cannot be read");
    }
    if (!root.is_object())
        r.Fail("", "must hold an object, not " + KindOf(root));

    ShopProducts products;
    const Json& coins = r.Table(root, "coinProduct");
    for (std::size_t i = 0; i < coins.size(); ++i) {
        const std::string at = Indexed("coinProduct", i);
        // The row is appended first and filled in place. A failing field throws, and products is
        // dropped with it, so no caller gets a half-filled table.
        CoinProduct& p = products.coinProduct.emplace_back();
        p.value = r.Whole(coins[i], at, "value", 1, kMaxValue);
        p.price = r.Whole(coins[i], at, "price", 1, kMaxPrice);
    }
    const Json& boosts = r.Table(root, "boostProduct");
    for (std::size_t i = 0; i < boosts.size(); ++i) {
        const std::string at = Indexed("boostProduct", i);
        BoostProduct& p = products.boostProduct.emplace_back();
        p.time = r.Whole(boosts[i], at, "time", kMinTime, kMaxTime);
        p.value = r.Whole(boosts[i], at, "value", 2, kMaxMultiplier);
        p.price = r.Whole(boosts[i], at, "price", 1, kMaxPrice);
    }
    const Json& diamonds = r.Table(root, "diamondProduct");
    for (std::size_t i = 0; i < diamonds.size(); ++i) {
        const std::string at = Indexed("diamondProduct", i);
        DiamondProduct& p = products.diamondProduct.emplace_back();
        p.id = r.Whole(diamonds[i], at, "id", 1, std::numeric_limits<int>::max());
        p.value = r.Whole(diamonds[i], at, "value", 1, kMaxValue);
        p.price = r.Money(diamonds[i], at, "price");
        // The id names the product at the game server; two packs with one id would be one
        // product there whatever they say here.
        for (std::size_t k = 0; k < i; ++k)
            if (products.diamondProduct[k].id == p.id)
                r.Fail(at + ".id", "must differ from " + Indexed("diamondProduct", k) + ".id (" +
                                       std::to_string(p.id) + ")");
    }
    return products;
}

ShopProducts LoadShopProducts(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ConfigError(path, "", std::string("cannot be opened: ") + std::strerror(errno));
    std::ostringstream text;
    // An empty file inserts nothing, which sets the fail bit on text, not the bad bit on in; the
    // empty string then goes on to the parser, which refuses it.
    text << in.rdbuf();
    if (in.bad())
        throw ConfigError(path, "", "cannot be read");
    return ParseShopProducts(text.str(), path);
}
