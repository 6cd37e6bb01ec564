// The checkout page drawn inside the game: how long a change of the page, and a click in it,
// take to become a picture the game can draw; what uploading a picture to a texture costs; what
// the game thread spends per frame with a checkout open (the browser's poll with its pictures
// and their uploads; decoding runs on a thread of its own); and how long a view takes from its
// creation to the first picture of its page. Real headless Chromium, a page on loopback.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <SDL.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "browser_bench.h"
#include "platform/chromium/chromium_webviews.h"
#include "platform/log.h"
#include "platform/sdl/page_textures.h"

namespace {

using kt_bench::DataDir;
using kt_bench::Now;
using kt_bench::PollUntil;
using kt_bench::Quiet;

// CPU seconds this thread has run (what the game thread spends, whoever else runs meanwhile).
double ThreadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr platform::Rect kFrame{0, 96, 540, 864};

// A checkout-like page with a button whose press turns the page's block blue, and a page that
// animates without end.
kt_bench::Site& TheSite() {
    static kt_bench::Site site([](httplib::Server& server) {
        server.Get("/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<html><body style=\"margin:0;background:#fff\">"
                "<div id=\"block\" style=\"position:absolute;left:20px;top:120px;width:200px;height:80px;"
                "background:#f00\"></div>"
                "<button id=\"pay\" style=\"position:absolute;left:20px;top:20px;width:200px;height:60px\""
                " onmousedown=\"const b = document.getElementById('block').style;"
                " b.background = b.background === 'blue' ? 'red' : 'blue'\">Pay</button></body></html>",
                "text/html");
        });
        server.Get("/anim", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><style>@keyframes m{from{left:0}to{left:300px}}"
                            "#a{position:absolute;top:100px;width:100px;height:100px;background:#08f;"
                            "animation:m 1s linear infinite alternate}</style></head>"
                            "<body><div id=\"a\"></div><p>Processing your payment…</p></body></html>",
                            "text/html");
        });
    });
    return site;
}

std::uint64_t Serial(const platform::WebView& view) {
    const auto p = view.Picture();
    return p ? p->serial : 0;
}

// Whether the block in the newest picture is blue.
bool BlockBlue(const platform::WebView& view) {
    const auto p = view.Picture();
    if (!p)
        return false;
    const platform::Rgba8 c =
        p->pixels.At(static_cast<int>(120 * p->scale), static_cast<int>(160 * p->scale));
    return c.b > 200 && c.r < 60;
}

struct Open {
    platform::ChromiumWebViewFactory factory;
    std::unique_ptr<platform::WebView> view;
    int finished = 0;
    explicit Open(const std::string& path) : factory(Options()) {
        view = factory.Create(platform::WebViewOptions{kFrame});
        view->onPageFinished.Subscribe(this, [this](int, const std::string&) { ++finished; });
        view->Load(TheSite().Url(path));
    }
    bool Ready() {
        return PollUntil(factory, [&] { return (finished > 0 && Serial(*view) > 0) || !view->Alive(); }) &&
               view->Alive();
    }
    ~Open() {
        view.reset();
        PollUntil(factory, [&] { return factory.Browsers() == 0; });
    }
    static platform::ChromiumOptions Options() {
        platform::ChromiumOptions options;
        options.dataDir = DataDir();
        return options;
    }
};

// A change made in the page to the first picture that shows it (the window shows it at its next
// turn, at most one frame later).
void BM_PageChangeToPicture(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    Open open("/");
    if (!open.Ready()) {
        state.SkipWithError("the page did not load");
        return;
    }
    bool blue = BlockBlue(*open.view);
    for (auto _ : state) {
        const double start = Now();
        open.view->EvaluateJavaScript(std::string("document.getElementById('block').style.background = '") +
                                          (blue ? "red" : "blue") + "'",
                                      [](const platform::WebViewResult&) {});
        blue = !blue;
        if (!PollUntil(
                open.factory, [&] { return BlockBlue(*open.view) == blue; }, 5)) {
            state.SkipWithError("the change never showed");
            break;
        }
        state.SetIterationTime(Now() - start);
    }
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_PageChangeToPicture)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// A click on the page's button (press and release, as the pointer sends them) to the first
// picture of what it did.
void BM_ClickToReactionPicture(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    Open open("/");
    if (!open.Ready()) {
        state.SkipWithError("the page did not load");
        return;
    }
    for (auto _ : state) {
        const bool before = BlockBlue(*open.view);
        const double start = Now();
        open.view->Mouse(platform::PageMouse::Moved, {120, 50}, 0);
        open.view->Mouse(platform::PageMouse::Pressed, {120, 50}, 1);
        open.view->Mouse(platform::PageMouse::Released, {120, 50}, 1);
        if (!PollUntil(
                open.factory, [&] { return BlockBlue(*open.view) != before; }, 5)) {
            state.SkipWithError("the click never showed");
            break;
        }
        state.SetIterationTime(Now() - start);
    }
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_ClickToReactionPicture)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// From a new view (a browser started) to the first picture of its page.
void BM_NewViewToFirstPicture(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    for (auto _ : state) {
        const double start = Now();
        Open open("/");
        if (!open.Ready()) {
            state.SkipWithError("the page did not load");
            break;
        }
        state.SetIterationTime(Now() - start);
    }
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_NewViewToFirstPicture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Uploading one new picture of the page to its texture (540x864, and 1080x1728 on a screen of
// twice the density) with SDL's software renderer, as the window draws.
void BM_PictureUpload(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 540 * scale, 960 * scale, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        platform::PageTextures textures(renderer);
        auto owner = std::make_shared<int>(0);
        platform::PagePicture picture;
        picture.pixels.width = 540 * scale;
        picture.pixels.height = 864 * scale;
        picture.pixels.rgba.assign(static_cast<std::size_t>(picture.pixels.width * picture.pixels.height * 4),
                                   200);
        picture.scale = static_cast<float>(scale);
        for (auto _ : state) {
            ++picture.serial;
            benchmark::DoNotOptimize(textures.For(owner, picture));
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_PictureUpload)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The game thread's share per frame with a checkout open, over 3 s of frames at 60 a second: the
// browser's poll (its events, the pictures handed over and acknowledged) and the upload of each
// new picture, in CPU time of the game thread. On the page that animates the whole time (a new picture nearly
// every frame), and on a still page.
void BM_GameThreadPerFrame(benchmark::State& state) {
    platform::SetLogSink(&Quiet, nullptr);
    const bool animated = state.range(0) == 1;
    Open open(animated ? "/anim" : "/");
    if (!open.Ready()) {
        state.SkipWithError("the page did not load");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        platform::PageTextures textures(renderer);
        auto owner = std::make_shared<int>(0);
        for (auto _ : state) {
            double busy = 0;
            int frames = 0, pictures = 0;
            std::uint64_t shown = Serial(*open.view);
            const double end = Now() + 3;
            double next = Now();
            while (Now() < end) {
                const double t0 = ThreadCpu();
                open.factory.Poll();
                if (const auto p = open.view->Picture(); p && p->serial != shown) {
                    textures.For(owner, *p);
                    shown = p->serial;
                    ++pictures;
                }
                busy += ThreadCpu() - t0;
                ++frames;
                next += 1.0 / 60;
                std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, next - Now())));
            }
            state.SetIterationTime(busy / frames);
            state.counters["pictures_per_s"] = pictures / 3.0;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    platform::SetLogSink(nullptr, nullptr);
}
BENCHMARK(BM_GameThreadPerFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"animated"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
