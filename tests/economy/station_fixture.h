#pragma once
// A building on a real engine: the save in a memory store, a balance record of the test's own,
// the game manager and the building's views, virtual time. Tests tap scene paths and run frames.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/building_view.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "foundation/random_center.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "rewards/boost_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

// Round numbers, so a test can work its expectations out by hand.
inline Configuration StationConfig() {
    Configuration c;
    c.general = {"station_test_save", 1000, 10, 100, 60, 3600, 0, 0};
    c.boost = {60, 2, 600, 1, 1};
    auto& k = c.kitchen;
    k.maxLevel = 100;
    k.maxFloor = 10;
    k.barrierStep = 5;
    k.baseUnlockPrice = 100;
    k.baseManagerPrice = 100;
    k.minSuperCashUnlock = 5;
    k.maxSuperCashUnlock = 100;
    k.baseCookingTime = 2;
    k.baseWalkingSpeed = 2;
    k.hireManagerFactor = 2;
    k.unlockPriceFactor = 10;
    k.upgradePriceFactor = 10;
    k.upgradeBonusFactor = 10;
    k.unlockBarrierFactor = 2;
    k.transporterCapacityFactor = 2;
    k.bonusTransporterLevel = {5, 2, 3}; // any order
    k.bonus = {{10, 1}, {25, 2}, {50, 3}};
    auto& e = c.elevator;
    e.maxLevel = 100;
    e.baseManagerPrice = 100;
    e.baseUpgradePrice = 100;
    e.loadFactor = 50;        // load 150
    e.baseLoadingTime = 1.5f; // 100 a second
    e.baseMovementSpeed = 4;
    e.hireManagerFactor = 2;
    e.upgradePriceFactor = 10;
    e.movementSpeedFactor = 0;
    e.upgradeLoadBonusFactor = 10;
    e.bonus = {{10, 1}};
    auto& r = c.restaurant;
    r.maxLevel = 100;
    r.baseManagerPrice = 100;
    r.baseUpgradePrice = 100;
    r.baseLoadingTime = 1; // 60 a second
    r.baseWalkingSpeed = 2;
    r.loadFactor = 60; // 60 a waiter
    r.hireManagerFactor = 2;
    r.upgradePriceFactor = 10;
    r.upgradeLoadBonusFactor = 10;
    r.bonusWaiterLevel = {2, 4};
    r.bonus = {{10, 1}};
    c.freeCash = {5, 5, 3600};
    c.barrier = {{300, 20, 60}, {600, 40, 60}};
    return c;
}

// Its helpers are public so that tables of cases can reach them.
class StationScene : public ::testing::Test {
public:
    static constexpr const char* kContent = "UI/Building/Viewport/Content/";

    void SetUp() override {
        config = StationConfig();
        RandomCenter::Instance().InitState(7);
        platform::SetLogSink(
            [](platform::LogLevel level, std::string_view text, void* user) {
                if (level == platform::LogLevel::Warning)
                    static_cast<StationScene*>(user)->warnings.emplace_back(text);
            },
            this);
        Tracking::observer = [this](const Tracking::Call& call) { tracking.push_back(call); };
    }

    void TearDown() override {
        Tracking::observer = nullptr;
        platform::SetLogSink(nullptr, nullptr);
    }

    // Builds the scene and runs its first frame; `prepare` edits the save before the stations
    // are built from it.
    void Build(const std::function<void(Database&)>& prepare = {}) {
        SetGameConfiguration(&config);
        platform::GetServices().prefs = prefs.get();
        DataManager::autoSaveSeconds = 0;
        engine.CreateObject("DataManager")->AddComponent<DataManager>();
        if (prepare)
            prepare(Db());
        canvas = engine.CreateObject("UI");
        canvas->pivot = {0, 0};
        canvas->Place(0, 0, 540, 960);
        gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
        BuildBuilding(*canvas, *gm);
        if (withBoosts) // the income multiplier, from the balance record's boost table
            gm->boostManager = engine.CreateObject("BoostManager")->AddComponent<BoostManager>();
        engine.RunFrame(1.0 / 60);
    }

    void RunSeconds(double seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(1.0 / 60);
    }
    // Runs frames until pred holds; false when it still does not after maxSeconds.
    bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 60) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (pred())
                return true;
            engine.RunFrame(1.0 / 60);
        }
        return pred();
    }
    void Tap(const std::string& path) {
        std::string error;
        ASSERT_TRUE(platform::TapButtonAtPath(engine, kContent + path, &error)) << error;
    }
    platform::GameObject* At(const std::string& path) const { return engine.Find(kContent + path); }
    std::string LabelAt(const std::string& path) const {
        platform::GameObject* o = At(path);
        auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "<no label at " + path + ">";
    }
    bool Shown(const std::string& path) const {
        platform::GameObject* o = At(path);
        return o && o->ActiveInHierarchy();
    }

    Database& Db() { return DataManager::Instance()->database; }
    KitchenController* Floor(std::size_t i) { return gm->kitchenController.at(i); }
    ElevatorController* Elevator() { return gm->elevator; }
    RestaurantController* Restaurant() { return gm->restaurant; }
    // A floor at a level, with a pile, as a save holds it.
    static KitchenData FloorRecord(int floor, int level = 1, double cash = 0) {
        KitchenData k;
        k.floor = floor;
        k.level = level;
        k.cash = cash;
        return k;
    }
    static ManagerProfile Manager(Location where, int floor = 0) {
        ManagerProfile p;
        p.assign = true;
        p.location = where;
        p.kitchenFloor = floor;
        return p;
    }
    bool Warned(const std::string& part) const {
        for (const std::string& w : warnings)
            if (w.find(part) != std::string::npos)
                return true;
        return false;
    }
    int TrackingCount(const std::string& hook, const std::string& arg) const {
        int n = 0;
        for (const Tracking::Call& c : tracking)
            n += c.hook == hook && !c.args.empty() && c.args[0] == arg;
        return n;
    }

    Configuration config;
    bool withBoosts = false;
    std::unique_ptr<platform::Prefs> prefs = platform::MakeMemoryPrefs();
    platform::VirtualClock clock{1778414400.0};
    platform::Engine engine{clock};
    platform::GameObject* canvas = nullptr;
    GameManager* gm = nullptr;
    std::vector<std::string> warnings;
    std::vector<Tracking::Call> tracking;
};
