/*
 * Hosts the real game scene for a balance run and lets a caller play it through scene paths. The
 * constructor reads the content, Start publishes it process-wide and builds the engine and adverts
 * on one virtual clock, and RunFrame then steps that engine. Queries and taps look their object up
 * by path on every call, so Start must have run before them. The published pointers refer to this
 * object's own members, so one game is up at a time and the destructor clears them.
 */
#include "balance/balance_game.h"

#include <algorithm>
#include <cmath>

#include "app/app_settings.h"
#include "app/game_scene.h"
#include "economy/game_manager.h"
#include "foundation/random_center.h"
#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "rewards/ads_settings.h"
#include "rewards/shop_products_loader.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

namespace {
// 2026-05-10 12:00:00 UTC: every run starts at the same moment, so two runs of one balance agree.
constexpr double kStartUnixTime = 1778414400.0;
} // namespace

BalanceGame::BalanceGame(const std::string& folder, int drawSeed)
    : contentDir(folder), seed(drawSeed), clock(kStartUnixTime) {
    config = LoadConfiguration(contentDir + "/configuration.json");
    // Settings and shop are both parsed before SetAppSettings, so a file that throws here leaves
    // the process-wide settings as they were.
    const AppSettings settings = LoadAppSettings(contentDir + "/settings.json");
    shop = LoadShopProducts(contentDir + "/shop.json");
    SetAppSettings(settings);
    DataManager::autoSaveSeconds = settings.autoSaveSeconds;
    adSeconds = AdsSettings::LoadFile(contentDir + "/settings.json").houseAdsSeconds;
    prefs = platform::MakeMemoryPrefs();
}

BalanceGame::~BalanceGame() {
    // Without Start there is no engine to wind down. The swap to the empty scene gets its frame
    // while the services, shop and configuration are still in place.
    if (engine) {
        engine->NotifyQuit();
        engine->LoadScene("Empty");
        engine->RunFrame(kFrame);
    }
    // The adverts live on the engine's scene, so they go first.
    ads.reset();
    engine.reset();
    platform::GetServices() = platform::Services{};
    SetShopProducts(nullptr);
    SetGameConfiguration(nullptr);
}

void BalanceGame::Start() {
    SetGameConfiguration(&config);
    SetShopProducts(&shop);
    // Seeded before the scene is built, so draws made during the build repeat for the same seed
    // too.
    RandomCenter::Instance().InitState(seed);
    engine = std::make_unique<platform::Engine>(clock);
    platform::Services& services = platform::GetServices();
    services = platform::Services{};
    services.prefs = prefs.get();
    services.contentDir = contentDir;
    platform::HouseAdsOptions options;
    options.seconds = adSeconds;
    ads = platform::MakeHouseAds(*engine, options);
    services.ads = ads.get();
    engine->RegisterScene("Game", BuildGameScene);
    engine->RegisterScene("Empty", [](platform::Engine&, platform::GameObject&) {});
    engine->LoadScene("Game");
    startTime = clock.RealtimeSinceStartup();
    engine->RunFrame(kFrame);
}

void BalanceGame::RunFrame() {
    engine->RunFrame(kFrame);
}

// No frame runs in between: Away(1200) moves Now() on by 1200 seconds in one jump.
void BalanceGame::Away(double seconds) {
    engine->NotifyPause(true);
    clock.Jump(seconds);
    engine->NotifyPause(false);
}

double BalanceGame::Now() const {
    return clock.RealtimeSinceStartup() - startTime;
}

bool BalanceGame::Shown(std::string_view path) const {
    platform::GameObject* o = engine->Find(path);
    return o && o->ActiveInHierarchy();
}

bool BalanceGame::Tappable(std::string_view path) const {
    platform::GameObject* o = engine->Find(path);
    if (!o || !o->ActiveInHierarchy())
        return false;
    auto* button = o->GetComponent<platform::Button>();
    return button && button->interactable;
}

bool BalanceGame::Tap(std::string_view path) {
    if (!Tappable(path))
        return false;
    engine->Find(path)->GetComponent<platform::Button>()->Click();
    return true;
}

float BalanceGame::ScrollIntoView(std::string_view path) {
    constexpr const char* kView = "UI/Building/Viewport";
    platform::GameObject* o = engine->Find(path);
    platform::GameObject* view = engine->Find(kView);
    if (!o || !view)
        return 0;
    const platform::Rect r = o->WorldRect(), v = view->WorldRect();
    // Negative when the object lies wholly outside the view. With a view from 100 to 700 and a
    // button at 720, 80 high, seen is -20 and dy becomes 720 + 80 - 700 = 100.
    const float seen = std::min(r.y + r.h, v.y + v.h) - std::max(r.y, v.y);
    // Enough of it shows for a finger (all of a small button).
    if (seen >= std::min(r.h, 40.0f))
        return 0;
    float dy = 0;
    if (r.y < v.y)
        dy = r.y - v.y;
    else
        dy = r.y + std::min(r.h, v.h) - (v.y + v.h);
    // An offset under half a pixel rounds to 0 and counts as no scroll.
    dy = std::round(dy);
    if (dy == 0 || !platform::ScrollViewAtPath(*engine, kView, dy))
        return 0;
    return dy;
}

bool BalanceGame::TapAsPlayer(std::string_view path, std::string* why) {
    return platform::TapButtonAsPlayer(*engine, path, why);
}

bool BalanceGame::AdvertShowing() const {
    // The adverts exist only from Start on; before it these three queries answer false or 0.
    return ads && ads->IsShowing();
}

bool BalanceGame::AdvertReady() const {
    return ads && ads->IsReady({});
}

int BalanceGame::AdvertsShown() const {
    return ads ? ads->ShowCount() : 0;
}

GameManager& BalanceGame::Game() const {
    return *GameManager::Instance();
}
