// A diamond pack bought by card and by PayPal in the kitchen-tower binary, headless, with the
// shipped settings, against a kt-sandbox of the test's own on a free loopback port and a real
// headless Chromium: the player's script opens the shop, picks the pack, chooses the card (types
// a test card and confirms) or PayPal, and pays in the page. The pack's diamonds are credited
// once and saved, also on a device whose clock is minutes or months off the servers', and
// neither the game's output nor its store holds the card's number, CVC or expiry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "platform/chromium/browser_process.h"
#include "sandbox_server.h"
#include "sandbox_settings.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Printed(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            lines.push_back(line);
    return lines;
}

class CardCheckoutScript : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (platform::FindChromium("", why).empty())
            GTEST_FAIL() << "this test drives a real Chromium; install it with: apt-get install chromium ("
                         << why << ")";
        dir = fs::temp_directory_path() / ("kt-card-e2e-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "content");
        for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
            fs::copy(entry.path(), dir / "content" / entry.path().filename());
        SandboxOptions options;
        options.settings = LoadSandboxSettings(std::string(KT_CONTENT_DIR) + "/settings.json");
        options.quiet = true;
        sandbox = std::make_unique<SandboxServer>(std::move(options));
        const int port = sandbox->Start();
        nlohmann::ordered_json settings;
        std::ifstream(dir / "content" / "settings.json") >> settings;
        settings["payCenterUrl"] = "http://127.0.0.1:" + std::to_string(port);
        settings["timeServerUrl"] = settings["payCenterUrl"];
        std::ofstream(dir / "content" / "settings.json") << settings.dump(2);
        std::ifstream(dir / "content" / "configuration.json") >> balance;
        std::ifstream(dir / "content" / "shop.json") >> shop;
    }
    void TearDown() override {
        if (sandbox)
            sandbox->Stop();
        fs::remove_all(dir);
    }

    fs::path dir;
    std::unique_ptr<SandboxServer> sandbox;
    nlohmann::json balance, shop;
};

struct Purchase {
    const char* name;
    const char* script;       // in tests/e2e
    double clockOffBySeconds; // the device's clock against the servers'
};

class BoughtInTheGame : public CardCheckoutScript, public ::testing::WithParamInterface<Purchase> {};

// The local time the device's clock shows, seconds off now, for --start-time.
std::string DeviceTime(double offBy) {
    const std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offBy);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TEST_P(BoughtInTheGame, APackIsCreditedOnceAndSavedWithNoCardDataLeft) {
    const fs::path script = fs::path(KT_CONTENT_DIR).parent_path() / "tests" / "e2e" / GetParam().script;
    const std::string clock = GetParam().clockOffBySeconds == 0
                                  ? ""
                                  : " --start-time '" + DeviceTime(GetParam().clockOffBySeconds) + "'";
    const e2e::GameRun run = e2e::RunCommand(
        "cd " + dir.string() + " && " + KT_GAME_BINARY + " --headless --data-dir " + (dir / "data").string() +
        " --content " + (dir / "content").string() + " --script " + script.string() + clock + " 2>&1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> printed = Printed(run.output);
    ASSERT_EQ(printed.size(), 2u) << run.output;
    const int start = std::stoi(printed[0]);
    const int bought = std::stoi(printed[1]) - start;
    ASSERT_GT(bought, 0) << run.output;
    const std::string dataName = balance["general"]["dataName"].get<std::string>();
    const nlohmann::json save = nlohmann::json::parse(e2e::ReadStoredSave(dir / "data", dataName));
    EXPECT_EQ(save["diamond"].get<int>(), start + bought) << "credited once and saved";
    EXPECT_EQ(bought, shop["diamondProduct"][0]["value"].get<int>()) << "the pack bought, once";
    EXPECT_TRUE(fs::exists(dir / "checkout_paid.png"));

    // The game's whole output and every byte of its store (the save, the ledger, the settings).
    std::string stored;
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        if (!entry.is_regular_file()) // the checkout browser's own profile
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        stored.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::regex cvc(R"((^|\D)7319(\D|$))");
    const std::regex expiry(R"(12/2031|(^|\D)2031(\D|$))");
    for (const std::string* text : std::vector<const std::string*>{&run.output, &stored}) {
        EXPECT_EQ(text->find("4242424242424242"), std::string::npos);
        EXPECT_EQ(text->find("4242 4242"), std::string::npos);
        EXPECT_FALSE(std::regex_search(*text, cvc));
        EXPECT_FALSE(std::regex_search(*text, expiry));
    }
}

constexpr double kTenMinutes = 600;
constexpr double kEightMonths = 8 * 30.44 * 86400;

INSTANTIATE_TEST_SUITE_P(
    Shipped, BoughtInTheGame,
    ::testing::Values(Purchase{"Card", "card_checkout.txt", 0}, Purchase{"PayPal", "paypal_checkout.txt", 0},
                      Purchase{"CardClockTenMinutesAhead", "card_checkout.txt", kTenMinutes},
                      Purchase{"PayPalClockTenMinutesAhead", "paypal_checkout.txt", kTenMinutes},
                      Purchase{"CardClockEightMonthsBehind", "card_checkout.txt", -kEightMonths},
                      Purchase{"PayPalClockEightMonthsBehind", "paypal_checkout.txt", -kEightMonths}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
