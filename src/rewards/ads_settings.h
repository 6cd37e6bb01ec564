#pragma once
// The deployment settings of the advert and free-diamond pieces, read from settings.json in the
// content folder:
//   "AdsGameID_Android"         identifier the advertising service is started with
//   "AdsZoneID"                 placement of rewarded adverts
//   "socialURL", "marketURL"    the maker's social page and the store page
//   "houseAdsFill"              house adverts are ready (false: "no fill", nothing to watch)
//   "houseAdsSeconds"           how long a house advert counts down
//   "houseAdsFailToShow"        every house advert fails to show (for runs that want that outcome)
//   "timeServerUrl"             base address of the time server
//   "timeServerTimeoutSeconds"  how long the day check waits for its answer
// Absent keys keep their defaults; a key of the wrong kind is logged and keeps its default, so a
// bad setting never stops the game.
#include <string>

struct AdsSettings {
    std::string AdsGameID_Android = "kt-house-ads";
    std::string AdsZoneID = "rewardedVideo";
    std::string socialURL;
    std::string marketURL;
    bool houseAdsFill = true;
    double houseAdsSeconds = 5.0;
    bool houseAdsFailToShow = false;
    std::string timeServerUrl;
    double timeServerTimeoutSeconds = 10.0;

    // The settings of the content folder in the services (defaults when it has none).
    static AdsSettings Load();
    // The settings of one file.
    static AdsSettings LoadFile(const std::string& path);
};
