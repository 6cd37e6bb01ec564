// The shop and the inventory as a player's script plays them in the kitchen-tower binary, and the
// start-up refusing a broken or missing shop file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "foundation/game_utilities.h"

namespace fs = std::filesystem;

namespace {

// Runs the game binary headless on a temporary copy of the content and judges it from outside, by
// exit code, printed lines, screenshots and the stored save. The fixture loads two JSON files, a
// test edits them in memory, Write puts them on disk and Play starts the binary, so an edit not
// written before Play has no effect. Lines drops the game's own notes and keeps the rest of the
// output in order.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("house adverts", 0) != 0 && line.rfind("[", 0) != 0) // the game's own notes
            lines.push_back(line);
    return lines;
}

class ShopScript : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side apart, and the first
    // removal clears what an earlier process with the same id left behind.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kt-shop-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
            fs::copy(entry.path(), dir / "content" / entry.path().filename());
        std::ifstream(dir / "content" / "configuration.json") >> balance;
        std::ifstream(dir / "content" / "shop.json") >> shop;
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write() {
        std::ofstream(dir / "content" / "configuration.json") << balance.dump(2);
        std::ofstream(dir / "content" / "shop.json") << shop.dump(2);
    }
    // Runs from dir, so files written to relative paths, such as the screenshots checked below,
    // land there. Error output is merged in, so start-up messages can be searched in the output
    // too.
    e2e::GameRun Play(const fs::path& script) {
        return e2e::RunCommand("cd " + dir.string() + " && " + KT_GAME_BINARY + " --headless --data-dir " +
                               (dir / "data").string() + " --content " + (dir / "content").string() +
                               " --script " + script.string() + " 2>&1");
    }
    fs::path dir;
    nlohmann::json balance, shop;
};

TEST_F(ShopScript, ABoostItemBoughtAndUsedShowsItsMultiplierOnTheBadge) {
    balance["boost"]["onlineBoostEffective"] = 1; // the badge then shows the item alone
    Write();
    // Taken by position, so it must stay the item that shop_inventory.txt buys. Price, time and
    // value are read from the content, so rebalancing them needs no new numbers here.
    const nlohmann::json& item = shop["boostProduct"][3];
    const int start = balance["general"]["startDiamond"].get<int>();
    const int price = item["price"].get<int>();
    ASSERT_GE(start, price) << "the shipped start must afford the scripted item";

    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / "shop_inventory.txt";
    const e2e::GameRun run = Play(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> printed = Lines(run.output);
    // Fatal on a mismatch, since the five lines are indexed next.
    ASSERT_EQ(printed.size(), 5u) << run.output;
    EXPECT_EQ(printed[0], std::to_string(start));
    EXPECT_EQ(printed[1], std::to_string(start - price));
    EXPECT_EQ(printed[2], GameUtilities::DateTime::Convert(item["time"].get<int>()));
    EXPECT_EQ(printed[3], "Left: 1");
    EXPECT_EQ(printed[4], "x" + std::to_string(item["value"].get<int>()));

    // The save holds the spent diamonds, the running boost and no item left.
    const nlohmann::json save = nlohmann::json::parse(
        e2e::ReadStoredSave(dir / "data", balance["general"]["dataName"].get<std::string>()));
    EXPECT_EQ(save["diamond"].get<int>(), start - price);
    EXPECT_TRUE(save["item"].empty()) << save["item"].dump();
    const nlohmann::json& boosts = save["restaurant"][0]["boost"]["boosts"];
    ASSERT_EQ(boosts.size(), 1u) << boosts.dump();
    EXPECT_EQ(boosts[0]["effective"].get<int>(), item["value"].get<int>());
    // The boost may have run on for a little after its use: with a time of 600, a remaining 591
    // passes and 590 fails.
    EXPECT_GT(boosts[0]["remaining"].get<int>(), item["time"].get<int>() - 10);
    // A missing file counts as size 0, because file_size would throw on it.
    for (const char* shot : {"shop_bought.png", "inventory.png", "boosted.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0, 10000u) << shot;
}

TEST_F(ShopScript, ABrokenOrMissingShopFileStopsTheStartNamingIt) {
    const fs::path script = dir / "wait.txt";
    std::ofstream(script) << "wait 0.1\n";
    shop["boostProduct"][1]["price"] = -4;
    Write();
    e2e::GameRun r = Play(script);
    EXPECT_NE(r.exitCode, 0);
    // Shells report death by a signal as 128 plus its number, so an abort (134) does not pass for
    // an orderly refusal.
    EXPECT_LT(r.exitCode, 128) << r.output;
    EXPECT_NE(r.output.find("shop.json: boostProduct[1].price must be >= 1"), std::string::npos) << r.output;

    // Write must not follow this, as it would create the file again from shop.
    fs::remove(dir / "content" / "shop.json");
    r = Play(script);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_LT(r.exitCode, 128) << r.output;
    EXPECT_NE(r.output.find("shop.json cannot be opened"), std::string::npos) << r.output;
}

} // namespace
