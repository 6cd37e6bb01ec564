// The shop in the real game scene (the shipped tables): opening it, which refills the cash
// bundle labels, the three label fillers together, and one frame with the shop open against one
// with it closed (no drawing).
// Targets on this machine: opening under 1 ms; a frame with the shop open under 50 µs.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_scene.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "rewards/shop_manager.h"
#include "rewards/shop_products_loader.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

using namespace platform;

namespace {

struct ShopScene {
    Configuration config = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json");
    ShopProducts products = LoadShopProducts(std::string(KT_CONTENT_DIR) + "/shop.json");
    std::unique_ptr<Prefs> prefs = MakeMemoryPrefs();
    VirtualClock clock{1778414400.0};
    std::unique_ptr<Engine> engine;
    ShopManager* shop = nullptr;

    ShopScene() {
        SetGameConfiguration(&config);
        SetShopProducts(&products);
        GetServices().prefs = prefs.get();
        GetServices().contentDir = KT_CONTENT_DIR;
        DataManager::autoSaveSeconds = 0;
        engine = std::make_unique<Engine>(clock);
        engine->RegisterScene("Game", BuildGameScene);
        engine->LoadScene("Game");
        engine->RunFrame(1.0 / 60);
        // An idle income, so the bundle labels have a real figure to format.
        DataManager::Instance()->database.Current().idleCash = 1234.5;
        shop = ShopManager::instance;
        for (int i = 0; i < 60; ++i)
            engine->RunFrame(1.0 / 60);
    }
    ~ShopScene() {
        engine.reset();
        GetServices() = Services{};
        SetShopProducts(nullptr);
        SetGameConfiguration(nullptr);
    }
};

void BM_OpenShop(benchmark::State& state) {
    ShopScene s;
    for (auto _ : state) {
        s.shop->ShowPopup(true);
        s.shop->ShowPopup(false);
    }
    state.counters["bundles"] = static_cast<double>(s.shop->coinProduct.size());
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMicrosecond);

void BM_FillEveryShopLabel(benchmark::State& state) {
    ShopScene s;
    for (auto _ : state) {
        s.shop->LoadDefaultDiamondProductPrice();
        s.shop->LoadDefaultBoostProductPrice();
        s.shop->LoadDefaultCoinProductPrice();
    }
    state.counters["rows"] = static_cast<double>(s.shop->coinProduct.size() + s.shop->boostProduct.size() +
                                                 s.shop->diamondProduct.size());
}
BENCHMARK(BM_FillEveryShopLabel)->Unit(benchmark::kMicrosecond);

// range(0): 1 with the shop open, 0 closed (the same scene, for the difference).
void BM_FrameWithShop(benchmark::State& state) {
    ShopScene s;
    s.shop->ShowPopup(state.range(0) == 1);
    for (int i = 0; i < 60; ++i) // the panel has grown in
        s.engine->RunFrame(1.0 / 60);
    for (auto _ : state)
        s.engine->RunFrame(1.0 / 60);
}
BENCHMARK(BM_FrameWithShop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
