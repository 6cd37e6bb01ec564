// A purchase survives the game being killed at any moment: the kitchen-tower binary buys a
// diamond pack (PayPal at the game server, as shipped, or by card at the payment centre) and pays
// by clicking in the real headless Chromium, and dies either while the order's commit is still
// out (SIGKILL from outside) or at one of its own store writes, before or after the commit (the
// store's kill seam). The next starts settle the order and credit its diamonds exactly once when
// the back end says it was paid, and never when it was not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "binary_run.h"
#include "sandbox_context.h"
#include "sandbox_server.h"
#include "sandbox_settings.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveKey = "kitchen_tower_database";
constexpr const char* kLedgerKey = "KitchenTower.PurchaseLedger";

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Processes whose command line names the folder (the browsers the killed game left behind).
std::vector<pid_t> ProcessesNaming(const std::string& folder) {
    std::vector<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string cmdline = ReadAll(entry.path() / "cmdline");
        if (cmdline.find(folder) != std::string::npos)
            out.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return out;
}

class PurchaseKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kt-purchase-kill-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        // The game's own content, pointed at this test's sandbox.
        fs::copy(KT_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
        SandboxOptions options;
        options.settings = LoadSandboxSettings(std::string(KT_CONTENT_DIR) + "/settings.json");
        options.quiet = true;
        sandbox = std::make_unique<SandboxServer>(std::move(options));
        const int port = sandbox->Start();
        nlohmann::json settings = nlohmann::json::parse(ReadAll(dir / "content" / "settings.json"));
        settings["payCenterUrl"] = "http://127.0.0.1:" + std::to_string(port);
        settings["timeServerUrl"] = settings["payCenterUrl"];
        settings["isPayCenter"] = false;
        std::ofstream(dir / "content" / "settings.json") << settings.dump(4);
    }
    void TearDown() override {
        for (pid_t pid : ProcessesNaming((dir / "data").string()))
            ::kill(pid, SIGKILL);
        if (sandbox)
            sandbox->Stop();
        fs::remove_all(dir);
    }

    std::string Args(const std::string& script) const {
        std::ofstream(dir / "script.txt") << script;
        return "--headless --data-dir " + (dir / "data").string() + " --content " +
               (dir / "content").string() + " --script " + (dir / "script.txt").string();
    }
    // Starts the game in the background; its output goes to a file.
    pid_t Spawn(const std::string& script) {
        const std::string command = std::string(KT_GAME_BINARY) + " " + Args(script) + " > " +
                                    (dir / "first-run.txt").string() + " 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        return pid;
    }
    // The game process under the shell.
    pid_t GameUnder(pid_t shell) {
        for (pid_t pid : ProcessesNaming((dir / "script.txt").string()))
            if (pid != shell)
                return pid;
        return 0;
    }
    int Diamonds() {
        const std::string save = e2e::ReadStoredSave(dir / "data", kSaveKey);
        if (save.empty())
            return -1;
        return nlohmann::json::parse(save).value("diamond", -1);
    }

    fs::path dir;
    std::unique_ptr<SandboxServer> sandbox;
};

TEST_F(PurchaseKillTest, KilledBetweenPaymentAndSettlementIsCreditedOnceAtTheNextStart) {
    // A first run to have a save, and its diamonds.
    e2e::GameRun first = e2e::RunGame(Args("wait 1\nquit\n"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int before = Diamonds();
    ASSERT_GE(before, 0);

    // The commit is held back, so the game is still waiting for it when it is killed.
    for (ScenarioRule& rule :
         ScenarioRulesFromJson(R"({"path": "/api/charge/webview/commit", "delay_ms": 60000})"))
        sandbox->Context().scenarios.Add(std::move(rule));
    const pid_t shell = Spawn("tap UI/TopBar/Shop\n"
                              "tap UI/ShopPopup/Popup/Panel/Diamonds/Pack_0/Buy\n"
                              "tap UI/DepositInfoUI/Channels/OnPaypal\n"
                              "web-click #pay\n"
                              "web-wait 60\n"
                              "quit\n");
    ASSERT_GT(shell, 0);
    // Paid in the page, and the order waiting for its settlement in the ledger.
    bool inFlight = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!inFlight && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string ledger = e2e::ReadStoredSave(dir / "data", kLedgerKey);
        if (ledger.empty())
            continue;
        for (const auto& order : nlohmann::json::parse(ledger).value("orders", nlohmann::json::array())) {
            auto stored = sandbox->Context().orders.Find(order.value("order_id", ""));
            if (stored && stored->state == OrderState::PaySuccess)
                inFlight = true;
        }
        int status = 0;
        ASSERT_EQ(waitpid(shell, &status, WNOHANG), 0) << "the game ended early:\n"
                                                       << ReadAll(dir / "first-run.txt");
    }
    ASSERT_TRUE(inFlight) << ReadAll(dir / "first-run.txt");
    const pid_t game = GameUnder(shell);
    ASSERT_GT(game, 0);
    ASSERT_EQ(::kill(game, SIGKILL), 0);
    int status = 0;
    waitpid(shell, &status, 0);
    EXPECT_EQ(Diamonds(), before) << "nothing was credited before the kill";
    sandbox->Context().scenarios.Clear();

    // The next start settles it and credits the pack once; the one after credits nothing.
    e2e::GameRun second = e2e::RunGame(Args("web-wait 3\nprint UI/TopBar/Diamond/Value\nquit\n"));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const int after = Diamonds();
    const nlohmann::json shop = nlohmann::json::parse(ReadAll(dir / "content" / "shop.json"));
    EXPECT_EQ(after, before + shop["diamondProduct"][0]["value"].get<int>()) << second.output;
    EXPECT_NE(second.output.find(std::to_string(after)), std::string::npos) << "the label shows them";
    const std::string ledger = e2e::ReadStoredSave(dir / "data", kLedgerKey);
    EXPECT_EQ(nlohmann::json::parse(ledger)["orders"].size(), 0u) << ledger;
    EXPECT_EQ(nlohmann::json::parse(ledger)["credited"].size(), 1u) << ledger;

    e2e::GameRun third = e2e::RunGame(Args("web-wait 3\nquit\n"));
    ASSERT_EQ(third.exitCode, 0) << third.output;
    EXPECT_EQ(Diamonds(), after) << "credited once";
}

// A player's purchase of the first pack: the card (typed and confirmed) or PayPal, Pay clicked in
// the checkout, then seconds of real time for the game to settle it.
std::string BuyScript(bool card, int seconds) {
    std::string script = "web-wait 1\ntap UI/TopBar/Shop\ntap UI/ShopPopup/Popup/Panel/Diamonds/Pack_0/Buy\n";
    if (card) {
        const std::string field = "type UI/CreditCardUI/No_Main/ScrollView/Content/InputField_";
        script += "tap UI/DepositInfoUI/Channels/OnCredit\nwait 0.5\n" + field + "Number 4242424242424242\n" +
                  field + "Date 122031\n" + field + "CVC 123\n" + field + "First Ada\n" + field +
                  "Last Cook\n" + field +
                  "Email Ada@Kitchen.com\nwait 0.2\ntap UI/CreditCardUI/No_Main/OnConfirm\n";
    } else {
        script += "tap UI/DepositInfoUI/Channels/OnPaypal\n";
    }
    return script + "web-click #pay\nweb-wait " + std::to_string(seconds) + "\nquit\n";
}

struct KillPoint {
    const char* name;
    const char* seam; // KT_STORE_KILL: the write of this run the process dies at
    bool card;
    bool paid; // whether the player had paid when it died
};

class PurchaseKilledAtAWrite : public PurchaseKillTest, public ::testing::WithParamInterface<KillPoint> {};

// The writes of a purchase run: the first hands the order over with the save, the second the
// credit with the save; the process dies inside one (after its values, before its commit) or
// just after it.
TEST_P(PurchaseKilledAtAWrite, IsCreditedExactlyOnceWhenPaidAndNeverWhenNot) {
    e2e::GameRun first = e2e::RunGame(Args("wait 1\nquit\n"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int before = Diamonds();
    ASSERT_GE(before, 0);

    const std::string buy = BuyScript(GetParam().card, 6);
    const e2e::GameRun killed = e2e::RunCommand("KT_STORE_KILL=" + std::string(GetParam().seam) + " " +
                                                KT_GAME_BINARY + " " + Args(buy) + " 2>&1");
    EXPECT_NE(killed.exitCode, 0) << "the seam ends the run:\n" << killed.output;
    for (pid_t pid : ProcessesNaming((dir / "data").string()))
        ::kill(pid, SIGKILL);

    // Whatever the back end holds decides: a paid order is credited once, an unpaid one never.
    bool paid = false;
    int orders = 0;
    for (const Order& o : sandbox->Context().orders.All()) {
        ++orders;
        paid = paid || o.state == OrderState::PaySuccess;
    }
    ASSERT_EQ(orders, 1) << killed.output;
    ASSERT_EQ(paid, GetParam().paid) << "the seam stopped it where this row means to";
    const nlohmann::json shop = nlohmann::json::parse(ReadAll(dir / "content" / "shop.json"));
    const int pack = shop["diamondProduct"][0]["value"].get<int>();
    for (int start = 0; start < 2; ++start) {
        e2e::GameRun next = e2e::RunGame(Args("web-wait 3\nquit\n"));
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(Diamonds(), before + (paid ? pack : 0)) << "start " << start << "\n" << next.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Seam, PurchaseKilledAtAWrite,
                         ::testing::Values(KillPoint{"PayPalOrderNotYetWritten", "1:before", false, false},
                                           KillPoint{"PayPalOrderWritten", "1:after", false, false},
                                           KillPoint{"PayPalCreditNotYetCommitted", "2:before", false, true},
                                           KillPoint{"PayPalCreditCommitted", "2:after", false, true},
                                           KillPoint{"CardCreditNotYetCommitted", "2:before", true, true},
                                           KillPoint{"CardCreditCommitted", "2:after", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct KillMoment {
    const char* name;
    int afterMs; // after the back end got the settlement call (the answer is on its way)
    bool card;
};

class PurchaseKilledAroundTheAnswer : public PurchaseKillTest,
                                      public ::testing::WithParamInterface<KillMoment> {};

// SIGKILL from outside a few milliseconds after the back end took the settlement call: the
// answer may be read, the credit may be on its way to the disk or in it. The next starts credit
// the paid pack exactly once.
TEST_P(PurchaseKilledAroundTheAnswer, IsCreditedExactlyOnce) {
    e2e::GameRun first = e2e::RunGame(Args("wait 1\nquit\n"));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int before = Diamonds();
    const std::string buy = BuyScript(GetParam().card, 30);
    const pid_t shell = Spawn(buy);
    ASSERT_GT(shell, 0);
    // The settlement call has reached the back end once the order holds its end (game server) or
    // its pay status (payment centre).
    bool called = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!called && std::chrono::steady_clock::now() < until) {
        for (const Order& o : sandbox->Context().orders.All())
            called = called || (o.state == OrderState::PaySuccess && (!o.endUrl.empty() || o.payStatus >= 0));
        if (!called)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(called) << ReadAll(dir / "first-run.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().afterMs));
    const pid_t game = GameUnder(shell);
    ASSERT_GT(game, 0);
    ::kill(game, SIGKILL);
    int status = 0;
    waitpid(shell, &status, 0);

    const nlohmann::json shop = nlohmann::json::parse(ReadAll(dir / "content" / "shop.json"));
    const int pack = shop["diamondProduct"][0]["value"].get<int>();
    for (int start = 0; start < 2; ++start) {
        e2e::GameRun next = e2e::RunGame(Args("web-wait 3\nquit\n"));
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_EQ(Diamonds(), before + pack) << "start " << start << "\n" << next.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, PurchaseKilledAroundTheAnswer,
                         ::testing::Values(KillMoment{"PayPalAtOnce", 0, false},
                                           KillMoment{"PayPal2ms", 2, false},
                                           KillMoment{"PayPal6ms", 6, false}, KillMoment{"Card3ms", 3, true}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
