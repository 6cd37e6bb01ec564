/*
 * Keeps one AdsControl alive across scenes and turns requests for rewarded adverts into calls on a
 * platform::Ads service. Awake claims the shared instance, copies the settings and then picks the
 * service: the one installed in the platform services, or house adverts owned by this object. The
 * play methods pass AdsZoneID to that service and route its result to the caller's callback.
 * OnDestroy undoes this, but only for the object holding the post.
 */
#include "rewards/ads_control.h"

#include <memory>

#include "foundation/debug_log.h"
#include "platform/browser.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "rewards/ads_settings.h"

namespace {
constexpr const char* kAdsCounterKey = "AdsCounter";
} // namespace

void AdsControl::Awake() {
    // A later duplicate destroys its own object and loads nothing. Its OnDestroy then finds
    // another holder in _instance and leaves the shared state alone.
    if (_instance && _instance != this) {
        engine().Destroy(&gameObject());
        return;
    }
    _instance = this;
    engine().DontDestroyOnLoad(&gameObject());

    const AdsSettings settings = AdsSettings::Load();
    AdsGameID_Android = settings.AdsGameID_Android;
    AdsZoneID = settings.AdsZoneID;
    socialURL = settings.socialURL;
    marketURL = settings.marketURL;

    // An installed service is only borrowed, so ownService stays empty; house adverts are owned
    // there and service merely points at them.
    service = platform::GetServices().ads;
    if (!service) {
        platform::HouseAdsOptions options;
        options.fill = settings.houseAdsFill;
        options.seconds = settings.houseAdsSeconds;
        options.failToShow = settings.houseAdsFailToShow;
        options.defaultPlacement = AdsZoneID;
        ownService = platform::MakeHouseAds(engine(), options);
        service = ownService.get();
    }
    if (service->IsSupported())
        service->Initialize(AdsGameID_Android);
    else
        DebugLog::LogWarning("AdsControl: adverts are not supported on this device");
    showOptions = [](platform::AdResult) {};
}

void AdsControl::OnDestroy() {
    if (_instance != this)
        return;
    _instance = nullptr;
    // Adverts still on the screen answer now (failed), before the service goes.
    ownService.reset();
    service = nullptr;
}

bool AdsControl::GetRewardAvailable() const {
    return service && service->IsReady({});
}

void AdsControl::PlayDelegateRewardVideo(VideoPlayed onVideoPlayed) {
    // Calling an empty std::function throws, so a missing callback becomes one that does nothing.
    if (!onVideoPlayed)
        onVideoPlayed = [](bool) {};
    if (!service || !service->IsReady(AdsZoneID)) {
        onVideoPlayed(false);
        return;
    }
    // The service promises one answer; the flag keeps the promise even if it slipped.
    auto answered = std::make_shared<bool>(false);
    service->Show(AdsZoneID, [answered, onVideoPlayed = std::move(onVideoPlayed)](platform::AdResult result) {
        if (*answered)
            return;
        *answered = true;
        onVideoPlayed(result == platform::AdResult::Finished);
    });
}

void AdsControl::PlayCallbackRewardVideo(VideoResult action) {
    if (!service) {
        if (action)
            action(platform::AdResult::Failed);
        return;
    }
    // Unlike PlayDelegateRewardVideo, this neither asks IsReady first nor filters repeated
    // answers; whatever the service reports goes straight through.
    service->Show(AdsZoneID, [action = std::move(action)](platform::AdResult result) {
        if (action)
            action(result);
    });
}

void AdsControl::ShowRewardVideo() {
    PlayCallbackRewardVideo(showOptions);
}

void AdsControl::showAds() {
    platform::Prefs* prefs = platform::GetServices().prefs;
    if (!prefs)
        return;
    const std::int64_t counter = prefs->GetInt(kAdsCounterKey, 0);
    // A stored value above 2 also restarts at 0, while a negative one climbs by one per call.
    prefs->SetInt(kAdsCounterKey, counter < 2 ? counter + 1 : 0);
}

void AdsControl::ShowFB() {
    if (!platform::OpenUrl(socialURL))
        DebugLog::LogWarning("AdsControl: the social page could not be opened");
}

void AdsControl::RateMyGame() {
    if (!platform::OpenUrl(marketURL))
        DebugLog::LogWarning("AdsControl: the store page could not be opened");
}
