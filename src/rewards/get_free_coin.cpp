#include "rewards/get_free_coin.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "economy/game_manager.h"
#include "foundation/debug_log.h"
#include "foundation/game_utilities.h"
#include "foundation/server_time_tool.h"
#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/web_request.h"
#include "purchase/purchases.h"
#include "rewards/ads_control.h"
#include "rewards/ads_settings.h"
#include "shell/notification.h"
#include "shell/sound_manager.h"
#include "shell/tracking.h"
#include "state/data_manager.h"

namespace {

// 9999-12-31 23:59:59 UTC: the last moment a saved date-time can hold.
constexpr double kLastSecond = 253402300799.0;

void SetShown(platform::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void Warn(const std::string& text) {
    if (Notification* n = Notification::instance)
        n->Warning(text);
}

void Play(const std::string& sound) {
    if (SoundManager* s = SoundManager::Instance())
        s->Play(sound);
}

// Whole seconds from then to now, cut toward zero.
long long WholeSeconds(double now, double then) {
    // 9.9 seconds gives 9, so a cooldown is not counted as over a fraction early. The result is
    // negative when then lies a second or more after now, which callers have to allow for.
    return static_cast<long long>(std::trunc(now - then));
}

} // namespace

std::optional<double> ParseServerSeconds(std::string_view body) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!body.empty() && blank(body.front()))
        body.remove_prefix(1);
    while (!body.empty() && blank(body.back()))
        body.remove_suffix(1);
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front()))))
        return std::nullopt; // also keeps out signs, "inf" and "nan"
    double value = 0;
    // Fixed notation stops at an exponent, so "1e9" leaves "e9" unread and fails the end check
    // below, as does "12abc". "1700000000.5" is read whole.
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value) || value > kLastSecond)
        return std::nullopt;
    return value;
}

// Compares calendar dates, not elapsed time: 23:59 and 00:01 two minutes later differ, while 00:01
// and 23:59 of one day do not.
bool IsDifferentDate(const platform::LocalDateTime& a, const platform::LocalDateTime& b) {
    return a.year != b.year || a.month != b.month || a.day != b.day;
}

void GetFreeCoin::Awake() {
    freeCoinData = &DataManager::Instance()->database.freeCashData;
    config = GameConfiguration().freeCash;
    const AdsSettings settings = AdsSettings::Load();
    timeServerUrl = settings.timeServerUrl;
    timeServerTimeoutSeconds = settings.timeServerTimeoutSeconds;
}

void GetFreeCoin::Start() {
    // A count beyond the limit (a damaged save, or a lowered limit) would never meet the limit
    // again and leave adverts paying for ever.
    if (freeCoinData->watchAds < 0 || freeCoinData->watchAds > config.watchAdLimited) {
        const int fixed = std::clamp(freeCoinData->watchAds, 0, config.watchAdLimited);
        DebugLog::LogWarning("GetFreeCoin: the saved advert count " + std::to_string(freeCoinData->watchAds) +
                             " is outside 0.." + std::to_string(config.watchAdLimited) + "; using " +
                             std::to_string(fixed));
        freeCoinData->watchAds = fixed;
    }
    ShowViews();
    StartCheck();
    // A payment refused for its time stamp means the clock is off the servers': ask the time
    // server (again), unless it is being asked already.
    if (Purchases* purchases = Purchases::Instance) {
        platform::Ref<GetFreeCoin> self(this);
        purchases->onClockOff.Subscribe(this, [self] {
            if (GetFreeCoin* me = self.get(); me && !me->checking)
                me->StartCheck();
        });
        watching = purchases;
    }
}

void GetFreeCoin::OnDestroy() {
    if (Purchases* purchases = watching.get())
        purchases->onClockOff.UnsubscribeAll(this);
}

void GetFreeCoin::OnDisable() {
    // Tasks of an inactive object are gone.
    checking = false;
    // Left set, this flag would make FreeCashValidate refuse to start a new countdown and
    // ShowViews leave the remaining time unwritten.
    cooldown = false;
}

void GetFreeCoin::OnApplicationPause(bool paused) {
    if (paused) {
        if (cooldown) {
            // Cooldown counts its own waits and does not look at the clock again, so it would miss
            // the time spent away. The countdown started after the return works out the rest
            // afresh from the saved stamp.
            StopCoroutine(cooldowing);
            cooldown = false;
        }
        return;
    }
    StartCheck();
}

std::string GetFreeCoin::TimeRequestUrl() const {
    std::string url = timeServerUrl;
    if (url.empty() || url.back() != '/')
        url += '/';
    return url + "index.php?index=get_time";
}

void GetFreeCoin::StartCheck() {
    // One check at a time: the newest asks again from the start.
    if (checking)
        StopCoroutine(checkTask);
    // A stopped task never reaches the line that clears its own flag, so it is cleared here before
    // the new task sets it.
    checking = false;
    checkTask = StartCoroutine(Initialize());
}

platform::Task GetFreeCoin::Initialize() {
    checking = true;
    if (timeServerUrl.empty()) {
        DebugLog::LogWarning("GetFreeCoin: no time server is set; the day is not checked");
        ++checksFailed;
        checking = false;
        co_return;
    }
    std::shared_ptr<platform::WebRequest> request = platform::WebRequest::Get(TimeRequestUrl());
    request->timeoutSeconds = timeServerTimeoutSeconds;
    // Connecting may take at most 5 seconds of the whole allowance: a timeout of 10 gives 5 here,
    // a timeout of 3 gives 3.
    request->connectTimeoutSeconds = std::min(timeServerTimeoutSeconds, 5.0);
    request->SendWebRequest();
    co_await request->Wait();

    std::optional<double> seconds;
    if (request->result() == platform::WebRequest::Result::Success) {
        seconds = ParseServerSeconds(request->text());
        if (!seconds)
            DebugLog::LogWarning("GetFreeCoin: the time server answered \"" +
                                 platform::LogSafe(request->text(), 40) +
                                 "\", which is not a time; the day is not checked");
    } else {
        DebugLog::LogWarning("GetFreeCoin: no time from the time server (" +
                             platform::LogSafe(request->error()) + "); the day is not checked");
    }
    // A failed request and an unreadable answer both end here with the record untouched, so a
    // missing time can neither grant a gift nor clear the advert count.
    if (!seconds) {
        ++checksFailed;
        checking = false;
        co_return;
    }
    ApplyServerTime(*seconds);
    ++checksDone;
    checking = false;
}

void GetFreeCoin::ApplyServerTime(double unixSeconds) {
    currentTime = unixSeconds;
    serverAhead = unixSeconds - platform::ActiveClock().UnixTime();
    // Signed requests are stamped from here on with the server's time, however far off the
    // device's clock is (a payment's time stamp must lie within minutes of the servers').
    ServerTimeTool::Set(unixSeconds);
    if (std::abs(*serverAhead) > 60)
        DebugLog::LogWarning("GetFreeCoin: the device clock is " +
                             std::to_string(std::llround(-*serverAhead)) +
                             " s off the time server's; requests are stamped with the server's time");
    FreeCoinData& data = *freeCoinData;

    // A new calendar date, the year included, brings the gift back.
    const platform::LocalDateTime today = platform::ToLocal(currentTime);
    std::optional<double> lastGift = platform::ParseDateTime(data.lastTimeGetFree);
    if (!lastGift)
        DebugLog::LogWarning("GetFreeCoin: unreadable time of the last gift \"" +
                             platform::LogSafe(data.lastTimeGetFree) + "\"; counting today as a new day");
    if ((!lastGift || IsDifferentDate(today, platform::ToLocal(*lastGift))) && !data.free)
        data.free = true;

    // A cooldown that ran out while the game was away ends now.
    if (data.watchAds == config.watchAdLimited) {
        const double reached =
            platform::ParseStampOrNow(data.lastTimeWatchAd, "the time the advert limit was reached");
        if (WholeSeconds(currentTime, reached) >= config.cooldownPerAds)
            data.watchAds = 0;
    }
    FreeCashValidate();
}

void GetFreeCoin::ShowViews() {
    const bool free = freeCoinData->free;
    SetShown(freeCashButton, free);
    for (platform::GameObject* badge : notification)
        SetShown(badge, free);
    // The gift and advert buttons exclude each other: adverts are offered only once the gift has
    // been taken.
    SetShown(watchAdsButton, !free);
    const bool atLimit = freeCoinData->watchAds == config.watchAdLimited;
    SetShown(watchAdsLabel, !atLimit);
    if (watchAdsRemaining) {
        SetShown(&watchAdsRemaining->gameObject(), atLimit);
        if (atLimit && !cooldown) {
            // What is left by the device clock, until the cooldown task takes the label over.
            const double reached = platform::ParseStampOrNow(freeCoinData->lastTimeWatchAd,
                                                             "the time the advert limit was reached");
            // 600 seconds into a cooldown of 3600 leaves 3000. The lower bound shows 0 for a wait
            // long over, and the upper one holds at 3600 when the stamp lies ahead of the device
            // clock.
            const long long left = std::clamp<long long>(
                config.cooldownPerAds - WholeSeconds(platform::ActiveClock().UnixTime(), reached), 0,
                config.cooldownPerAds);
            watchAdsRemaining->SetText(GameUtilities::DateTime::Convert(static_cast<int>(left)));
        }
    }
}

void GetFreeCoin::FreeCashValidate() {
    ShowViews();
    // The flag keeps repeated calls from running two countdowns, which would both write the label.
    if (freeCoinData->watchAds == config.watchAdLimited && !cooldown)
        cooldowing = StartCoroutine(Cooldown());
}

platform::Task GetFreeCoin::Cooldown() {
    cooldown = true;
    const double reached =
        platform::ParseStampOrNow(freeCoinData->lastTimeWatchAd, "the time the advert limit was reached");
    // The device clock set back must not stretch the wait beyond one cooldown.
    long long left = std::clamp<long long>(config.cooldownPerAds -
                                               WholeSeconds(platform::ActiveClock().UnixTime(), reached),
                                           0, config.cooldownPerAds);
    // If nothing is left, the loop is skipped and adverts open at once. Otherwise the label is
    // written before each wait, so it goes down to one second and is then hidden.
    while (left >= 1) {
        if (watchAdsRemaining)
            watchAdsRemaining->SetText(GameUtilities::DateTime::Convert(static_cast<int>(left)));
        co_await platform::WaitForSeconds{waitForSeconds};
        --left;
    }
    cooldown = false;
    SetShown(watchAdsLabel, true);
    if (watchAdsRemaining)
        SetShown(&watchAdsRemaining->gameObject(), false);
    freeCoinData->watchAds = 0;
}

std::string GetFreeCoin::GiftStamp() const {
    const double now = platform::ActiveClock().UnixTime();
    return platform::FormatDateTime(serverAhead ? now + *serverAhead : now);
}

void GetFreeCoin::GetFreeCash() {
    // The button is only there while the gift is; a stray call must not pay twice.
    if (!freeCoinData->free)
        return;
    // The flag and stamp are set before paying, so a second call finds no gift. The stamp is what
    // the next day check compares with the server's date; without it the gift would come back the
    // same day.
    freeCoinData->free = false;
    freeCoinData->lastTimeGetFree = GiftStamp();
    GameManager::Instance()->SetDiamond(config.diamondBonus);
    Warn("Received <color=#00FFDFFF>" + std::to_string(config.diamondBonus) + "</color> diamond");
    Play("Rewarded");
    FreeCashValidate();
}

void GetFreeCoin::WatchAdsFreeCash() {
    AdsControl* ads = AdsControl::Instance();
    if (!ads || !ads->GetRewardAvailable()) {
        Warn("No available video at the moment.");
        Play("Notification");
        return;
    }
    // The advert may end after this screen has gone (a scene change); then nobody is paid.
    platform::Ref<GetFreeCoin> self(this);
    ads->PlayDelegateRewardVideo([self](bool) {
        if (GetFreeCoin* screen = self.get())
            screen->OnAdvertEnded();
    });
}

void GetFreeCoin::OnAdvertEnded() {
    FreeCoinData& data = *freeCoinData;
    // The limit is enforced here rather than when the advert starts, so an advert ending with the
    // count already full pays nothing.
    if (data.watchAds >= config.watchAdLimited)
        return;
    ++data.watchAds;
    // With a limit of 5, the fifth advert takes the count from 4 to 5 and stamps the moment. The
    // stamp has to be written before FreeCashValidate, because the countdown started there
    // measures from it.
    if (data.watchAds == config.watchAdLimited)
        data.lastTimeWatchAd = platform::NowText();
    GameManager::Instance()->SetDiamond(config.diamondBonus);
    Warn("Received <color=#00FFDFFF>" + std::to_string(config.diamondBonus) + "</color> diamond");
    Play("Rewarded");
    FreeCashValidate();
    Tracking::Ads_Impress("reward", "GetFreeDiamond");
}
