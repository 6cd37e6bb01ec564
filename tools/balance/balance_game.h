#pragma once
// The real game scene, in this process, on the headless platform: a virtual clock that moves only
// by the frames run (and by time away), an in-memory store, house adverts on virtual time, no
// window, no audio and no network (the daily gift's time server is not asked, so that gift is not
// offered). A player reaches it only through its buttons: Tap clicks the button at a scene path
// exactly as the button's own click does, and refuses a hidden, missing or disabled one.
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "rewards/shop_products.h"
#include "state/configuration.h"

namespace platform {
class Engine;
class GameObject;
class HouseAds;
class Prefs;
} // namespace platform

struct AppSettings;
class GameManager;

class BalanceGame {
public:
    // The three content files of folder are read here; throws std::exception with a message that
    // names the file and the field when one is missing or broken.
    BalanceGame(const std::string& contentDir, int seed);
    ~BalanceGame();
    BalanceGame(const BalanceGame&) = delete;
    BalanceGame& operator=(const BalanceGame&) = delete;

    // Builds the game scene over a new game and runs its first frame.
    void Start();
    // One frame of 1/60 s.
    void RunFrame();
    // The app goes to the background for that long and comes back (pause, clock, resume notices).
    void Away(double seconds);
    // Seconds of game time since the first frame, time away included.
    double Now() const;

    bool Shown(std::string_view path) const;
    bool Tap(std::string_view path);
    // Whether the button at path is there, shown and enabled (Tap would press it).
    bool Tappable(std::string_view path) const;
    // Scrolls the building's view, in whole pixels and as a player's scroll does, the least that
    // shows the object at path (a tall one at least in part); the pixels asked for, 0 for none.
    float ScrollIntoView(std::string_view path);
    // Taps as a player: the button must be on the screen and on top; why says what is not.
    bool TapAsPlayer(std::string_view path, std::string* why);
    // An advert is on the screen: nothing else can be tapped.
    bool AdvertShowing() const;
    bool AdvertReady() const;
    // Adverts put on the screen so far.
    int AdvertsShown() const;

    const Configuration& Config() const { return config; }
    GameManager& Game() const;

    static constexpr double kFrame = 1.0 / 60;

private:
    Configuration config;
    ShopProducts shop;
    std::string contentDir;
    int seed = 0;
    platform::VirtualClock clock;
    double startTime = 0;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HouseAds> ads;
    double adSeconds = 5;
};
