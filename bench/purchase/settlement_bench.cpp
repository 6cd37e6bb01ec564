// What settling a paid order costs, with the real SQLite store on this machine's disk and the real
// HTTP client against an in-process kt-sandbox on loopback, for a game of 30 managed floors:
//   - the game thread's part: the frame in which the back end's answer arrives (read the answer,
//     put the diamonds and the credited mark in memory, serialise the save and the ledger and hand
//     them to the save writer);
//   - credit to durable: from the end of that frame until the save writer's thread has the save
//     and the ledger in the store, in one transaction (the moment "Received" may be shown).
// Both back ends. Targets on this machine: the answer's frame under 1 ms; credit to durable under
// 50 ms (an fsync is 0.4 to 21 ms here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "net/function_define.h"
#include "net/http_manager.h"
#include "paycenter/pay_center_http_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "purchase/purchases.h"
#include "sandbox_context.h"
#include "sandbox_server.h"
#include "sandbox_settings.h"
#include "state/configuration.h"
#include "state/data_manager.h"

namespace {

constexpr double kStart = 1778414400.0; // 2026-05-10 12:00:00 UTC

struct Shop {
    std::string root;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<SandboxServer> sandbox;
    Configuration config;
    platform::VirtualClock clock{kStart};
    std::unique_ptr<platform::Engine> engine;
    DataManager* data = nullptr;
    Purchases* purchases = nullptr;
    int serial = 0;

    Shop() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            root = pattern;
        SandboxOptions options;
        options.settings = LoadSandboxSettings(std::string(KT_CONTENT_DIR) + "/settings.json");
        options.quiet = true;
        options.startTime = kStart;
        options.frozenClock = true;
        sandbox = std::make_unique<SandboxServer>(std::move(options));
        const int port = sandbox->Start();

        platform::SetLogSink([](platform::LogLevel, std::string_view, void*) {}, nullptr);
        config.general.dataName = "KitchenTowerBench";
        SetGameConfiguration(&config);
        prefs = platform::OpenSqlitePrefs(root + "/prefs.sqlite3");
        http = platform::MakeCurlHttpClient();
        platform::Services& services = platform::GetServices();
        services.prefs = prefs.get();
        services.http = http.get();
        services.contentDir = KT_CONTENT_DIR;
        DataManager::autoSaveSeconds = 0;

        engine = std::make_unique<platform::Engine>(clock);
        engine->AddPoller(http.get(), [this] { http->Poll(); });
        data = engine->CreateObject("DataManager")->AddComponent<DataManager>();
        Restaurant& r = data->database.Current();
        for (int i = 0; i < 30; ++i) {
            KitchenData k;
            k.floor = i;
            k.level = 50 + i;
            k.cash = 1e9 / (i + 1);
            r.kitchen.push_back(k);
            ManagerProfile p;
            p.assign = true;
            p.location = Location::Kitchen;
            p.kitchenFloor = i;
            r.profile.push_back(p);
        }
        auto* functions = engine->CreateObject("FunctionDefine")->AddComponent<FunctionDefine>();
        functions->payCenterUrl = "http://127.0.0.1:" + std::to_string(port);
        engine->CreateObject("HttpManager")->AddComponent<NetWork::HttpManager>();
        engine->CreateObject("PayCenterHttpManager")->AddComponent<NetWorkPayC::PayCenterHttpManager>();
        purchases = BuildPurchases(engine->SceneRoot())->GetComponent<Purchases>();
        engine->RunFrame(1.0 / 60);
    }
    ~Shop() {
        engine.reset();
        platform::Services& services = platform::GetServices();
        services.http = nullptr;
        services.prefs = nullptr;
        http.reset();
        prefs.reset();
        sandbox->Stop();
        SetGameConfiguration(nullptr);
        DataManager::autoSaveSeconds = 30;
        platform::SetLogSink(nullptr, nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A paid order made at the back end, handed to the model and on disk; its key.
    std::string PaidOrder(bool payCenter) {
        Order o;
        o.key = (payCenter ? "PC2" : "paypal_2") + std::to_string(100000000000000000LL + ++serial);
        o.server = payCenter ? "paycenter" : "game";
        o.appOrderId = "bench-" + std::to_string(serial);
        o.channel = "paypal";
        o.amount = 4.99;
        o.userId = 1;
        o.state = OrderState::PaySuccess;
        o.createdAt = static_cast<std::int64_t>(kStart);
        sandbox->Context().orders.Insert(o);
        NetWork::Commodity pack;
        pack.id = 2;
        pack.amount = 4.99;
        pack.extra_items["2"] = 100;
        Purchase p = Purchase::Of(pack, payCenter ? OrderBackend::PayCenter : OrderBackend::GameServer,
                                  PayChannel::PayPal);
        (payCenter ? p.order_no : p.order_id) = o.key;
        p.order_id = payCenter ? o.appOrderId : o.key;
        const std::string key = purchases->Begin(p);
        data->WaitForSavesWritten();
        return key;
    }
    PurchaseState StateOf(const std::string& key) const { return purchases->Find(key)->state; }
};

using Clock = std::chrono::steady_clock;

// Arg: 1 payment centre, 0 game server. Manual time: the frame the answer arrives in.
void BM_SettlementAnswerFrame(benchmark::State& state) {
    Shop shop;
    for (auto _ : state) {
        const std::string key = shop.PaidOrder(state.range(0) == 1);
        shop.purchases->Settle(key);
        double seconds = 0;
        while (shop.StateOf(key) == PurchaseState::Settling) {
            const auto t0 = Clock::now();
            shop.engine->RunFrame(0);
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
            if (shop.StateOf(key) == PurchaseState::Settling)
                std::this_thread::yield();
        }
        state.SetIterationTime(seconds);
        shop.data->WaitForSavesWritten();
        shop.engine->RunFrame(0);
    }
}
BENCHMARK(BM_SettlementAnswerFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Arg: 1 payment centre, 0 game server. Manual time: from the end of the answer's frame until the
// save writer has the credit in the store.
void BM_CreditToDurable(benchmark::State& state) {
    Shop shop;
    for (auto _ : state) {
        const std::string key = shop.PaidOrder(state.range(0) == 1);
        shop.purchases->Settle(key);
        while (shop.StateOf(key) == PurchaseState::Settling)
            shop.engine->RunFrame(0);
        const auto handed = Clock::now();
        auto done = handed;
        while (shop.StateOf(key) != PurchaseState::Credited) {
            shop.engine->RunFrame(0);
            done = Clock::now();
        }
        state.SetIterationTime(std::chrono::duration<double>(done - handed).count());
    }
}
BENCHMARK(BM_CreditToDurable)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::printf(
        "Targets: BM_SettlementAnswerFrame under 1 ms (game thread); BM_CreditToDurable under 50 ms\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
