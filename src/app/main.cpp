// kitchen-tower: the game. See --help and README.md.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_settings.h"
#include "app/command_line.h"
#include "app/game_scene.h"
#include "app/save_file.h"
#include "app/script_player.h"
#include "app/session_http.h"
#include "app/session_plan.h"
#include "app/session_recorder.h"
#include "foundation/random_center.h"
#include "platform/audio.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/clipboard.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/file_transfer.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/renderer.h"
#include "platform/sdl/window.h"
#include "platform/services.h"
#include "purchase/purchase_ledger.h"
#include "rewards/shop_products_loader.h"
#include "state/configuration_loader.h"
#include "state/data_manager.h"

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) {
    g_stopSignal = 1;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "kitchen-tower: %s\n", message.c_str());
    return 1;
}

// "2026-05-10 12:00:00" as "20260510-120000", for the name of a file set aside.
std::string FileStamp(const std::string& nowText) {
    std::string stamp;
    for (char c : nowText.substr(0, 19))
        if (c >= '0' && c <= '9')
            stamp += c;
        else if (c == ' ')
            stamp += '-';
    return stamp;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!cl) {
        std::fprintf(stderr, "kitchen-tower: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    if (cl->help) {
        std::printf("%s", UsageText());
        return 0;
    }

    const std::string dataDir = cl->dataDir.empty() ? DefaultDataDir() : cl->dataDir;
    const std::string contentDir = cl->contentDir.empty() ? std::string(KT_CONTENT_DIR) : cl->contentDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec)
        return Fail("cannot make the data folder " + dataDir + ": " + ec.message());
    platform::SetLogFile(dataDir + "/kitchen-tower.log");

    // Content: a broken file stops here with a message naming the file and the field.
    std::unique_ptr<Configuration> configuration;
    AppSettings settings;
    ShopProducts shop;
    try {
        configuration =
            std::make_unique<Configuration>(LoadConfiguration(contentDir + "/configuration.json"));
        settings = LoadAppSettings(contentDir + "/settings.json");
        shop = LoadShopProducts(contentDir + "/shop.json");
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    SetGameConfiguration(configuration.get());
    SetShopProducts(&shop);
    SetAppSettings(settings);
    DataManager::autoSaveSeconds = settings.autoSaveSeconds;
    DataManager::waitForPeriodicSaves = cl->headless; // the virtual clock does not wait for the disk

    // The script is read before anything starts, so a bad line costs nothing.
    std::vector<ScriptCommand> commands;
    if (!cl->scriptFile.empty()) {
        std::string source;
        if (!ReadFile(cl->scriptFile, source))
            return Fail("cannot read the script " + cl->scriptFile);
        if (!ParseScript(source, cl->scriptFile, commands, error))
            return Fail(error);
    }

    // A screenshot that cannot be written stops the run before it starts, not after it.
    std::vector<std::string> shots;
    if (!cl->screenshotFile.empty())
        shots.push_back(cl->screenshotFile);
    for (const ScriptCommand& command : commands)
        if (command.verb == "shot")
            shots.push_back(command.path);
    for (const std::string& file : shots) {
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            return Fail("cannot write the screenshot " + file + ": there is no folder " + folder.string());
    }

    // The store and, beside it, the backups of the save: a file of their own, so that damage to
    // one never takes the other along. A damaged file is moved aside whole and made anew.
    platform::OpenedPrefs prefsOpened, backupsOpened;
    try {
        const std::string stamp = FileStamp(platform::NowText());
        prefsOpened = platform::OpenSqlitePrefsSettingAside(dataDir + "/prefs.sqlite3", stamp);
        backupsOpened = platform::OpenSqlitePrefsSettingAside(dataDir + "/backups.sqlite3", stamp);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    std::unique_ptr<platform::Prefs> prefs = std::move(prefsOpened.prefs);
    std::unique_ptr<platform::Prefs> backups = std::move(backupsOpened.prefs);
    for (const platform::OpenedPrefs* opened : {&prefsOpened, &backupsOpened})
        if (!opened->setAside.empty())
            std::fprintf(stderr, "kitchen-tower: %s; it is kept whole as %s\n", opened->damage.c_str(),
                         opened->setAside.c_str());
    // The save comes back from its backups; the orders paid for and not yet settled are only in
    // the ledger, which comes over from the damaged file when that part of it still reads.
    if (!prefsOpened.setAside.empty()) {
        if (std::optional<std::string> ledger =
                platform::ReadDamagedSqlitePrefs(prefsOpened.setAside, PurchaseLedger::kPrefsKey)) {
            const bool kept = prefs->SetString(PurchaseLedger::kPrefsKey, *ledger);
            platform::LogLine(
                kept ? platform::LogLevel::Warning : platform::LogLevel::Error,
                std::string("The purchase ledger ") +
                    (kept ? "came over from the damaged store" : "of the damaged store cannot be stored") +
                    " (" + prefsOpened.setAside + ")");
        }
    }
    // The save as a file: the store alone is touched, no game runs.
    if (!cl->exportSave.empty()) {
        if (!prefsOpened.setAside.empty())
            return Fail("start the game once to restore the save from its backups, then export again");
        if (std::string problem = ExportSaveFile(*prefs, configuration->general.dataName, cl->exportSave);
            !problem.empty())
            return Fail(problem);
        std::printf("kitchen-tower: the save is written to %s\n", cl->exportSave.c_str());
        return 0;
    }
    if (!cl->importSave.empty()) {
        std::string kept;
        if (std::string problem =
                ImportSaveFile(*prefs, *backups, *configuration, cl->importSave, platform::NowText(), &kept);
            !problem.empty())
            return Fail(problem);
        std::printf("kitchen-tower: the save from %s is in place%s\n", cl->importSave.c_str(),
                    kept.empty() ? "" : ("; the one it replaced is kept under \"" + kept + "\"").c_str());
        return 0;
    }

    // A recording, or the replay of one: the clock, the seed and the time zone it runs on.
    const std::string saveKey = configuration->general.dataName;
    SessionPlan plan;
    std::string warning;
    if (!PlanSession(*cl, commands, contentDir, *prefs, saveKey, platform::RealClock().UnixTime(), plan,
                     error, warning))
        return Fail(error);
    if (plan.replaying && !ApplyRecordedSettings(plan.header, *prefs))
        return Fail("cannot set the recording's device settings in the data folder's store");
    if (!warning.empty())
        std::fprintf(stderr, "kitchen-tower: %s\n", warning.c_str());
    ApplyTimeZone(plan.timeZone);
    if (plan.seed)
        RandomCenter::Instance().InitState(static_cast<int>(*plan.seed));
    SessionRecorder recorder;
    if (plan.recording && !recorder.Open(cl->recordFile, error))
        return Fail(error);

    // A replay answers from the recording, a recording keeps what came back. Both outlive the
    // real client, which may still deliver answers as it goes.
    std::unique_ptr<ReplayedHttpClient> replayedHttp;
    std::unique_ptr<RecordingHttpClient> recordingHttp;
    std::unique_ptr<platform::HttpClient> http = platform::MakeCurlHttpClient();
    platform::HttpClient* network = http.get();
    if (plan.replaying) {
        replayedHttp = std::make_unique<ReplayedHttpClient>();
        network = replayedHttp.get();
    }
    if (plan.recording) {
        recordingHttp = std::make_unique<RecordingHttpClient>(
            *network, [&recorder](std::uint64_t number, const std::string& answer) {
                recorder.Answered(number, answer);
            });
        network = recordingHttp.get();
    }

    bool windowed = !cl->headless;
    std::string why;
    if (windowed && !platform::HasDisplay(&why)) {
        std::fprintf(stderr, "kitchen-tower: %s; use --headless\n", why.c_str());
        return 1;
    }

    // Sound in the window; headless runs have no audio at all, so no sound is ever made.
    std::unique_ptr<platform::Audio> audio;
    if (windowed)
        audio = platform::OpenSdlAudio();

    // The desktop's clipboard in the window; a headless run has a clipboard of its own.
    std::unique_ptr<platform::Clipboard> clipboard;
    if (windowed)
        clipboard = platform::MakeSdlClipboard();
    else
        clipboard = std::make_unique<platform::MemoryClipboard>();
    // Saves as files: in the window, into the player's downloads, opened in the desktop's chooser;
    // a headless run keeps them in its data folder and has no chooser to show.
    std::unique_ptr<platform::FileTransfer> files =
        windowed ? platform::MakeDesktopFileTransfer(platform::DesktopDownloadFolder(dataDir),
                                                     platform::FindDesktopFileChooser())
                 : platform::MakeDesktopFileTransfer(dataDir, {}, true);

    // The checkout's browser: headless, its page drawn inside the game window; started only when
    // a checkout opens. Made before the engine so the views of the scene go first.
    platform::ChromiumOptions webOptions;
    webOptions.binary = cl->chromium;
    webOptions.dataDir = dataDir;
    if (windowed)
        webOptions.pixelScale = platform::WindowPixelScale;
    auto webViews = std::make_unique<platform::ChromiumWebViewFactory>(webOptions);

    // A recorded window runs on frames, as the replay will: its wall clock moves with the game's
    // steps and, in the background, by the time away the recording writes down.
    std::unique_ptr<platform::Clock> clock;
    if (windowed && !plan.recording)
        clock = std::make_unique<platform::RealClock>();
    else
        clock = std::make_unique<platform::VirtualClock>(platform::RealClock().UnixTime());

    {
        platform::Engine engine(*clock);
        platform::Services& services = platform::GetServices();
        services.prefs = prefs.get();
        services.backups = backups.get();
        services.prefsSetAside = !prefsOpened.setAside.empty();
        services.http = network;
        services.audio = audio.get();
        services.webViews = webViews.get();
        services.clipboard = clipboard.get();
        services.files = files.get();
        services.dataDir = dataDir;
        services.contentDir = contentDir;
        engine.AddPoller(http.get(), [network] { network->Poll(); });
        engine.AddPoller(webViews.get(), [&webViews] { webViews->Poll(); });
        engine.AddPoller(files.get(), [&files] { files->Poll(); });

        std::optional<double> startTime = plan.startTime;
        if (cl->startTime && !startTime)
            startTime = platform::ParseDateTime(*cl->startTime);
        engine.RegisterScene("Loading", BuildLoadingScene);
        engine.RegisterScene("Game", [&](platform::Engine& e, platform::GameObject& root) {
            // The wall clock given on the command line is the time of the game's first frame; a
            // game built anew later (a pasted save) goes on from the time it is then.
            if (startTime)
                e.clock().SetUnixTime(*startTime);
            startTime.reset();
            if (plan.recording && !recorder.Frames())
                recorder.WriteHeader(plan.header);
            BuildGameScene(e, root);
        });

        std::unique_ptr<platform::Renderer> renderer;
        auto shot = [&](const std::string& file) {
            if (!renderer)
                renderer = platform::MakeSoftwareRenderer(540, 960, &error);
            if (!renderer)
                return false;
            renderer->Render(engine);
            return renderer->SavePng(file);
        };
        bool quitNoticeSent = false;
        ScriptHost host;
        host.shot = shot;
        host.realSeconds = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
        if (windowed)
            host.toWindow = platform::PictureToWindow;
        host.quit = [&] {
            engine.NotifyQuit();
            quitNoticeSent = true;
            engine.RequestQuit();
        };
        host.storedSave = [&] { return prefs->GetString(saveKey); };
        if (replayedHttp)
            host.answer = [&](std::uint64_t number, const std::string& text) {
                platform::HttpResponse response;
                std::string why;
                if (!ParseAnswer(text, response, why))
                    return false;
                replayedHttp->Answer(number, std::move(response));
                return true;
            };
        if (cl->fillCard)
            host.fillCard = [&](const std::string& path) {
                return TestCardFor(path, engine.clock().UnixTime());
            };
        if (plan.recording) {
            recorder.Attach(engine);
            host.ran = [&](const ScriptCommand& command) { recorder.Ran(command); };
        }
        // Time in the background in a recorded window: the clock moves on by the real time away,
        // to the millisecond, before the scene hears it is back.
        double pausedAt = 0;
        bool scriptAway = false;
        if (plan.recording && windowed)
            engine.SetPauseHook([&](bool paused) {
                if (scriptAway)
                    return;
                const double real = host.realSeconds();
                if (paused) {
                    pausedAt = real;
                    return;
                }
                const double away = std::round(std::max(0.0, real - pausedAt) * 1000.0) / 1000.0;
                engine.clock().Jump(away);
                recorder.Away(away);
            });
        host.away = [&](double seconds) {
            scriptAway = true;
            engine.NotifyPause(true);
            engine.clock().Jump(seconds);
            engine.NotifyPause(false);
            scriptAway = false;
        };
        ScriptPlayer player(std::move(commands), cl->scriptFile, host);

        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);

        engine.LoadScene("Loading");
        const std::int64_t secondsFrames =
            cl->seconds ? static_cast<std::int64_t>(*cl->seconds * 60.0 + 0.5) : -1;
        std::int64_t gameFrames = 0;
        bool scripted = !cl->scriptFile.empty();
        // After each frame: count the game scene's frames, play the script, watch for signals.
        auto afterFrame = [&]() -> bool {
            // The frame that just ran counts before anything ends the run: a recording's quit
            // replays after the frame it came after.
            const bool inGame = engine.ActiveSceneName() == "Game";
            if (inGame) {
                ++gameFrames;
                recorder.AfterFrame();
            }
            if (g_stopSignal) {
                host.quit();
                return false;
            }
            if (!inGame)
                return true;
            if (scripted) {
                player.AfterFrame(engine);
                if (player.Failed() || player.QuitRequested())
                    return false;
                if (player.Finished() && secondsFrames < 0)
                    return false;
            }
            if (secondsFrames >= 0 && gameFrames >= secondsFrames && (!scripted || player.Finished()))
                return false;
            return true;
        };

        if (windowed) {
            platform::WindowOptions options;
            options.statsFile = cl->drawStatsFile;
            options.onFrame = [&](platform::Renderer&) {
                if (!afterFrame())
                    engine.RequestQuit();
            };
            options.onIdle = [&] {
                if (g_stopSignal)
                    host.quit();
            };
            if (plan.recording)
                options.inputObserver = &recorder;
            if (!platform::RunWindow(engine, options, &error))
                return Fail(error);
            quitNoticeSent = true; // the window sends it when it closes
        } else {
            // While the script waits on the checkout's browser, which lives in real time, the
            // frames keep to real time too; and while it waits for something to show with an
            // answer of the network out (which comes in real time), so that the virtual clock
            // does not run past the answer it is waiting for.
            using std::chrono::steady_clock;
            steady_clock::time_point nextFrame = steady_clock::now();
            while (afterFrame()) {
                engine.RunFrame(1.0 / 60.0);
                const steady_clock::time_point now = steady_clock::now();
                if (!player.WaitsInRealTime() && !(player.WaitsForScene() && http->InFlight() > 0)) {
                    nextFrame = now;
                    continue;
                }
                nextFrame += std::chrono::microseconds(16667);
                if (nextFrame < now - std::chrono::milliseconds(250))
                    nextFrame = now; // far behind: do not rush to catch up
                std::this_thread::sleep_until(nextFrame);
            }
        }

        if (player.Failed() && plan.recording)
            recorder.Note("the script stopped here: " + player.Error());
        if (!quitNoticeSent)
            engine.NotifyQuit();
        if (plan.recording) {
            recorder.Finish(prefs->GetString(saveKey).value_or(""));
            std::fprintf(stderr, "kitchen-tower: the session is recorded in %s\n", cl->recordFile.c_str());
        }
        if (replayedHttp && !replayedHttp->Late().empty())
            std::fprintf(stderr, "kitchen-tower: the replay left the recorded frames: %s\n",
                         replayedHttp->Late().c_str());
        if (player.Failed()) {
            std::fprintf(stderr, "kitchen-tower: %s\n", player.Error().c_str());
            return 1;
        }
        // The quit save is the last chance: a player whose progress stayed unsaved hears it here
        // too, not only from the banner that just went away with the window.
        bool unsaved = false;
        if (DataManager* data = DataManager::Existing();
            data && data->WriteProblem() != platform::PrefsError::None) {
            std::fprintf(stderr, "kitchen-tower: %s\n",
                         DataManager::WriteProblemText(data->WriteProblem()).c_str());
            unsaved = true;
        }
        if (!cl->screenshotFile.empty() && !shot(cl->screenshotFile))
            return Fail("cannot write the screenshot " + cl->screenshotFile + ": " +
                        (renderer ? renderer->LastError() : error));
        services = platform::Services{};
        if (unsaved)
            return 1;
    }
    // Closes any browser still open and reaps it.
    webViews.reset();
    SetShopProducts(nullptr);
    SetGameConfiguration(nullptr);
    return 0;
}
