#pragma once
// Free diamonds: one gift per calendar day, and once the day's gift has been taken, diamonds for
// each watched advert up to a limit, after which a cooldown runs before the count starts again.
// Whether a new day has come is judged against the time server, asked at every start and every
// return from the background. Without an answer (server down, too slow, or not a number) nothing
// changes until the next return.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/datetime.h"
#include "platform/game_object.h"
#include "state/configuration.h"
#include "state/database.h"

namespace platform {
class GameObject;
class Text;
} // namespace platform

class Purchases;

class GetFreeCoin : public platform::Behaviour {
public:
    bool cooldown = false;           // the cooldown task runs
    platform::TaskId cooldowing = 0; // its handle
    double currentTime = 0;          // time server's answer, Unix seconds (0 until one came)
    FreeCoinData* freeCoinData = nullptr;
    float waitForSeconds = 1.0f;
    Configuration::FreeCash config;

    // Screen elements, set by the builder; any may be missing.
    platform::Text* watchAdsRemaining = nullptr;   // cooldown time
    platform::GameObject* watchAdsLabel = nullptr; // shown while adverts can still be watched
    platform::GameObject* freeCashButton = nullptr;
    platform::GameObject* watchAdsButton = nullptr;
    std::vector<platform::GameObject*> notification; // badges flagging a gift

    // Settings (from settings.json unless set before the first frame).
    std::string timeServerUrl;
    double timeServerTimeoutSeconds = 10.0;

    // The two buttons.
    void GetFreeCash();
    void WatchAdsFreeCash();
    // Shows the buttons, badges and labels the record calls for; starts the cooldown when the
    // advert limit has been reached.
    void FreeCashValidate();

    // The day check: asks the time server, then offers the gift on a new day and ends a cooldown
    // that has run out.
    platform::Task Initialize();
    // Counts the advert cooldown down once a second, then opens adverts again.
    platform::Task Cooldown();

    // A day check is waiting for the time server.
    bool Checking() const { return checking; }
    // Day checks that ended with a time / without one.
    int checksDone = 0;
    int checksFailed = 0;
    // The address the day check asks.
    std::string TimeRequestUrl() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;

private:
    void StartCheck();
    void ApplyServerTime(double unixSeconds);
    void OnAdvertEnded();
    void ShowViews();
    // The gift's stamp.
    std::string GiftStamp() const;
    platform::TaskId checkTask = 0;
    bool checking = false;
    platform::Ref<Purchases> watching; // told when a payment's time stamp was refused
    // How far the time server's clock is ahead of the device's, from its last answer; the gift is
    // stamped by the clock the day check reads, or a device a day off would get it every return.
    std::optional<double> serverAhead;
};

// Reads the time server's answer: decimal seconds since 1970 (white space around it allowed).
// Empty when it is not such a number or lies outside the years 1970 to 9999.
std::optional<double> ParseServerSeconds(std::string_view body);
// True when the two moments fall on different local calendar dates (year, month and day).
bool IsDifferentDate(const platform::LocalDateTime& a, const platform::LocalDateTime& b);
