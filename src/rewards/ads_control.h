#pragma once
// The game's one door to the advertising service. Screens ask GetRewardAvailable() first and show
// "No available video at the moment." themselves when it is false; PlayDelegateRewardVideo then
// plays a rewarded advert and calls back exactly once, on the game thread, when it has ended.
//
// AdsControl sits on its own top-level object ("AdsControl") and outlives scene changes. It uses
// the advertising service installed in the platform services; when none is installed it starts
// house adverts of its own with the settings of the content folder.
#include <functional>
#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/behaviour.h"

class AdsControl : public platform::Behaviour {
public:
    // true: the advert was watched to the end; false: skipped, failed or none was ready.
    using VideoPlayed = std::function<void(bool)>;
    // The service's raw outcome.
    using VideoResult = std::function<void(platform::AdResult)>;

    // The live instance; the first AdsControl created keeps the post for the whole run.
    static AdsControl* Instance() { return _instance; }

    // An advert of the default placement is ready.
    bool GetRewardAvailable() const;
    // Plays an advert of AdsZoneID; onVideoPlayed(true) for a finished advert, (false) for a
    // skipped or failed one, or at once when none is ready. Called exactly once per request.
    void PlayDelegateRewardVideo(VideoPlayed onVideoPlayed);
    // Plays an advert of AdsZoneID and hands the service's result to action as it is.
    void PlayCallbackRewardVideo(VideoResult action);
    // Plays an advert of AdsZoneID with the default options (result ignored).
    void ShowRewardVideo();
    // Steps the "AdsCounter" preference: 0, 1, 2, 0, ... No advert is shown.
    void showAds();
    // The maker's social page and the store page, opened in the system browser.
    void ShowFB();
    void RateMyGame();
    // Banners and interstitials are not part of this game.
    void RequestBanner() {}
    void ShowBanner() {}
    void HideBanner() {}
    void MakeNewInterstial() {}

    // Settings ("AdsGameID_Android", "AdsZoneID", "socialURL", "marketURL" in settings.json).
    std::string AdsGameID_Android;
    std::string AdsZoneID;
    std::string socialURL;
    std::string marketURL;

    // The service in use (null only when none could be had).
    platform::Ads* Service() const { return service; }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline AdsControl* _instance = nullptr;
    platform::Ads* service = nullptr;
    std::unique_ptr<platform::Ads> ownService; // house adverts started by this object
    VideoResult showOptions;                   // the default result handler: does nothing
};
