#pragma once
// The platform facilities of this run, installed by the app (or by a test) before the game
// scene is built. Game code reaches the store, the HTTP client and the rest through here.
#include <string>

namespace platform {

class Prefs;
class HttpClient;
class Audio;
class Ads;
class WebViewFactory;
class Clipboard;
class FileTransfer;

struct Services {
    Prefs* prefs = nullptr;
    Prefs* backups = nullptr;   // the store the save's backups live in, beside prefs; none: in prefs
    bool prefsSetAside = false; // prefs's file was damaged at start, moved aside, and made anew
    HttpClient* http = nullptr;
    Audio* audio = nullptr;             // sound effects and music; none means silence
    Ads* ads = nullptr;                 // the advertising service; none: AdsControl starts house adverts
    WebViewFactory* webViews = nullptr; // the embedded web view; none: no checkout can open
    Clipboard* clipboard = nullptr;     // the system clipboard; none: saves cannot be copied or pasted
    FileTransfer* files = nullptr; // files in and out; none: saves cannot be kept in or opened from files
    std::string dataDir;           // where the store and the log live
    std::string contentDir;        // the content folder (configuration.json, settings.json, shop.json)
};

Services& GetServices();

} // namespace platform
