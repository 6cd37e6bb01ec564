// kitchen-tower in the browser: the page's start-up. The same game as the desktop's, on the
// browser build's platform parts (src/platform/web). The page loads the content and the fonts
// into its own file system before this runs; the save folder comes from IndexedDB first, then the
// game starts on the page's frame callback and main returns (the page lives on).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_settings.h"
#include "app/game_scene.h"
#include "platform/audio.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/file_transfer.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/web/web_platform.h"
#include "platform/webview.h"
#include "rewards/shop_products_loader.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

namespace {

constexpr const char* kContentDir = "/content";
constexpr const char* kSaveDir = "/save";

// Everything the page's game holds, for as long as the page lives.
struct WebGame {
    std::unique_ptr<Configuration> configuration;
    ShopProducts shop;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<platform::Audio> audio;
    std::unique_ptr<platform::Clipboard> clipboard;
    std::unique_ptr<platform::FileTransfer> files;
    std::unique_ptr<platform::WebViewFactory> webViews;
    std::unique_ptr<platform::Clock> clock;
    std::unique_ptr<platform::Engine> engine;
};
WebGame* g_game = nullptr;

// Tells the page's loading cover what went wrong, and the console.
// clang-format off
EM_JS(void, kt_page_fault, (const char* text), {
    const message = UTF8ToString(text);
    console.error("kitchen-tower: " + message);
    if (Module.ktShowFault)
        Module.ktShowFault(message);
});
// clang-format on

void Fault(const std::string& message) {
    kt_page_fault(message.c_str());
}

// The shipped settings name the servers on the loopback address the desktop's kt-sandbox listens
// on; the page's kt-sandbox serves the game and answers for the servers on its own address, which
// is what a phone on the network can reach. So loopback addresses become the page's origin.
void PointServersAtPage(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string settings = text.str();
    const std::string origin = platform::PageOrigin();
    for (const std::string loopback : {"http://127.0.0.1:", "http://localhost:"}) {
        std::size_t at = 0;
        while ((at = settings.find(loopback, at)) != std::string::npos) {
            std::size_t end = at + loopback.size();
            while (end < settings.size() && settings[end] >= '0' && settings[end] <= '9')
                ++end;
            settings.replace(at, end - at, origin);
            at += origin.size();
        }
    }
    std::ofstream(file, std::ios::trunc) << settings;
}

void StartGame(bool stored, const std::string& why) {
    WebGame& game = *g_game;
    if (!stored)
        platform::LogLine(platform::LogLevel::Warning, "the browser keeps no save for this page (" + why +
                                                           "): progress lasts this visit only");
    try {
        game.prefs = platform::OpenBrowserPrefs(std::string(kSaveDir) + "/prefs.sqlite3");
    } catch (const std::exception& e) {
        Fault(e.what());
        return;
    }
    game.http = platform::MakeFetchHttpClient();
    game.audio = platform::OpenSdlAudio();
    game.clipboard = platform::MakeBrowserClipboard();
    game.files = platform::MakeBrowserFileTransfer();
    game.webViews = platform::MakeNewTabWebViews();
    game.clock = std::make_unique<platform::RealClock>();
    game.engine = std::make_unique<platform::Engine>(*game.clock);
    platform::Engine& engine = *game.engine;

    platform::Services& services = platform::GetServices();
    services.prefs = game.prefs.get();
    services.http = game.http.get();
    services.audio = game.audio.get();
    services.webViews = game.webViews.get();
    services.clipboard = game.clipboard.get();
    services.files = game.files.get();
    services.dataDir = kSaveDir;
    services.contentDir = kContentDir;
    engine.AddPoller(game.http.get(), [&game] { game.http->Poll(); });
    engine.AddPoller(game.webViews.get(), [&game] { game.webViews->Poll(); });
    engine.AddPoller(game.clipboard.get(), [&game] { game.clipboard->Poll(); });
    engine.AddPoller(game.files.get(), [&game] { game.files->Poll(); });
    engine.RegisterScene("Loading", BuildLoadingScene);
    engine.RegisterScene("Game", BuildGameScene);
    engine.LoadScene("Loading");

    std::string error;
    if (!platform::RunCanvas(engine, {}, &error))
        Fault(error);
}

} // namespace

int main() {
    g_game = new WebGame;
    WebGame& game = *g_game;
    const std::string content = kContentDir;
    try {
        PointServersAtPage(content + "/settings.json");
        game.configuration =
            std::make_unique<Configuration>(LoadConfiguration(content + "/configuration.json"));
        SetAppSettings(LoadAppSettings(content + "/settings.json"));
        game.shop = LoadShopProducts(content + "/shop.json");
    } catch (const std::exception& e) {
        Fault(e.what());
        return 1;
    }
    SetGameConfiguration(game.configuration.get());
    SetShopProducts(&game.shop);
    DataManager::autoSaveSeconds = GetAppSettings().autoSaveSeconds;
    platform::MountSaveFolder(kSaveDir, StartGame);
    return 0;
}
