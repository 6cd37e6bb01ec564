#pragma once
// The advertising service: started once with the game's identifier, asked whether adverts are
// supported and whether one is ready for a placement, and asked to show one. The outcome of a show
// (finished, skipped or failed) is delivered later on the game thread, exactly once per Show.
//
// The implementation here is "house adverts" (src/platform/ads, MakeHouseAds): a full-screen
// overlay of the game's own that counts down and can be closed early.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Engine;

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* AdResultName(AdResult result);

using AdCallback = std::function<void(AdResult)>;

class Ads {
public:
    virtual ~Ads() = default;
    // Starts the service for the game; placements become ready after this.
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsInitialized() const = 0;
    // Whether this device can show adverts at all.
    virtual bool IsSupported() const = 0;
    // An advert can be shown now for the placement; the empty name is the default placement.
    virtual bool IsReady(const std::string& placement = {}) const = 0;
    // Shows an advert of the placement (empty: the default one). done runs once, from a later
    // frame, with the outcome; Failed when no advert can be shown.
    virtual void Show(const std::string& placement, AdCallback done) = 0;
    // An advert is on the screen now.
    virtual bool IsShowing() const = 0;
};

struct HouseAdsOptions {
    bool fill = true;     // false: no advert is ever ready ("no fill")
    double seconds = 5.0; // countdown until the advert counts as watched
    std::string defaultPlacement = "rewardedVideo";
    // The overlay cannot be put on the screen: every Show fails. Lets runs and tests choose the
    // failed outcome.
    bool failToShow = false;
};

// House adverts. The overlay is the top-level object "HouseAd", above every scene (it belongs to
// the objects that outlive a scene change):
//   HouseAd                 the full-screen advert (only while one shows)
//   HouseAd/Countdown       seconds left, as "5"
//   HouseAd/Close           closes it early: the advert is skipped
// The countdown runs on unscaled frame time, so headless runs finish an advert after its seconds
// of virtual time. fill and failToShow can also be changed while the game runs.
class HouseAds : public Ads {
public:
    virtual void SetFill(bool fill) = 0;
    virtual void SetFailToShow(bool fail) = 0;
    virtual const HouseAdsOptions& Options() const = 0;
    // Ends the advert on screen as if its countdown ran out (finished) or its close button was
    // pressed (skipped); nothing when none shows.
    virtual void Finish() = 0;
    virtual void Skip() = 0;
    // Shows started so far (also those that failed).
    virtual int ShowCount() const = 0;
};

// House adverts on the engine's scene; the engine must outlive the service.
std::unique_ptr<HouseAds> MakeHouseAds(Engine& engine, HouseAdsOptions options = {});

} // namespace platform
