// Building and signing a request of each wire form, and one whole round trip to kt-sandbox on
// loopback through the frame loop, against a plain libcurl easy request to the same server made
// in the same run.
//
//   bench_net_requests --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

#include "deposit/waitting_ui.h"
#include "net/charge_requests.h"
#include "net/function_define.h"
#include "net/http_manager.h"
#include "net/response.h"
#include "paycenter/pay_center_requests.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "sandbox_server.h"
#include "state/configuration.h"
#include "state/data_manager.h"

namespace {

// Noon UTC on 10 May 2026, in Unix seconds. The sandbox server and the game's virtual clock both
// start from it, so client and server agree on the time.
constexpr double kStart = 1778414400.0;

// The game's clients on a virtual clock, a kt-sandbox on a free port, and the curl transport.
// Log lines are formatted as in the game but not written anywhere.
struct World {
    // The order matters: the server has to be started before its port can go into payCenterUrl,
    // and the configuration and the services are set before the components that are added to the
    // engine afterwards. The services receive raw pointers, while World keeps the ownership.
    World() {
        platform::SetLogSink([](platform::LogLevel, std::string_view, void*) {}, nullptr);
        SandboxOptions options;
        options.settings = LoadSandboxSettings(std::string(KT_CONTENT_DIR) + "/settings.json");
        options.quiet = true;
        options.startTime = kStart;
        options.frozenClock = true;
        sandbox = std::make_unique<SandboxServer>(std::move(options));
        port = sandbox->Start();

        config.general.dataName = "KitchenTowerBench";
        SetGameConfiguration(&config);
        prefs = platform::MakeMemoryPrefs();
        http = platform::MakeCurlHttpClient();
        platform::Services& services = platform::GetServices();
        services.prefs = prefs.get();
        services.http = http.get();
        services.contentDir = KT_CONTENT_DIR;
        clock = std::make_unique<platform::VirtualClock>(kStart);
        engine = std::make_unique<platform::Engine>(*clock);
        // Without this poller RunFrame would not reach the transport, and BM_RoundTrip_FrameLoop
        // would wait for an answer that nobody collects.
        engine->AddPoller(http.get(), [this] { http->Poll(); });
        engine->CreateObject("DataManager")->AddComponent<DataManager>();
        functions = engine->CreateObject("FunctionDefine")->AddComponent<FunctionDefine>();
        functions->payCenterUrl = "http://127.0.0.1:" + std::to_string(port);
        platform::GameObject* canvas = engine->CreateObject("UI");
        canvas->size = {540, 960};
        BuildWaittingUI(*canvas);
        engine->CreateObject("HttpManager")->AddComponent<NetWork::HttpManager>();
    }
    // The engine goes first, since its poller calls http and its components were set up against
    // http and prefs. Each service pointer is cleared before the object behind it is destroyed,
    // prefs itself going with the members, and the server is stopped after the client side is
    // gone.
    ~World() {
        engine.reset();
        platform::GetServices().http = nullptr;
        http.reset();
        platform::GetServices().prefs = nullptr;
        sandbox->Stop();
        platform::SetLogSink(nullptr, nullptr);
    }

    std::unique_ptr<SandboxServer> sandbox;
    int port = 0;
    Configuration config;
    std::unique_ptr<platform::Prefs> prefs;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    FunctionDefine* functions = nullptr;
};

// Built on the first call and shared by the benchmarks of this file until the program ends. The
// build-and-sign benchmarks call it before their loop and drop the result: they need only its
// set-up done, and that cost stays out of the timing.
World& TheWorld() {
    static World world;
    return world;
}

// The deposit screen's creation call, as it is built before each send.
std::shared_ptr<NetWork::ChargeCreateRequest> Creation() {
    return std::make_shared<NetWork::ChargeCreateRequest>("", "paypal", 2, nullptr);
}

// Request and outgoing message are made anew in each iteration, so their construction counts in
// the time and no fields are left over from the iteration before.
void BM_BuildSign_FormPost(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        auto request = Creation();
        platform::HttpRequest outgoing;
        request->SetFormFields(outgoing);
        benchmark::DoNotOptimize(outgoing.fields.data());
    }
}
BENCHMARK(BM_BuildSign_FormPost);

void BM_BuildSign_Get(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        auto request = Creation();
        request->isGet = true;
        benchmark::DoNotOptimize(request->GenGetParams());
    }
}
BENCHMARK(BM_BuildSign_Get);

void BM_BuildSign_RawJson(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        auto request = Creation();
        request->useRawData = true;
        benchmark::DoNotOptimize(request->GenPostByteData());
    }
}
BENCHMARK(BM_BuildSign_RawJson);

void BM_BuildSign_EncryptedEnvelope(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        auto request = Creation();
        request->UseEncrypt();
        benchmark::DoNotOptimize(request->GenEncryptedPostData());
    }
}
BENCHMARK(BM_BuildSign_EncryptedEnvelope);

// The parameters are fixed, so each iteration works on the same input. The long number inside the
// order id is kStart in milliseconds: 1778414400 * 1000 = 1778414400000.
std::shared_ptr<NetWorkPayC::LaunchPaypalRequest> Launch() {
    auto launch = std::make_shared<NetWorkPayC::LaunchPaypalRequest>(nullptr);
    launch->AddParam("app_order_id", "2026-5-10-1778414400000-123456-10042");
    launch->AddParam("amount", 4.99);
    launch->AddParam("callback_url", "http://");
    launch->AddParam("currency", "USD");
    return launch;
}

void BM_BuildSign_PayCenterForm(benchmark::State& state) {
    TheWorld();
    for (auto _ : state) {
        auto launch = Launch();
        platform::HttpRequest outgoing;
        launch->SetFormFields(outgoing);
        benchmark::DoNotOptimize(outgoing.fields.data());
    }
}
BENCHMARK(BM_BuildSign_PayCenterForm);

void BM_BuildSign_PayCenterGet(benchmark::State& state) {
    TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(Launch()->GenGetParams());
}
BENCHMARK(BM_BuildSign_PayCenterGet);

void BM_BuildSign_PayCenterJson(benchmark::State& state) {
    TheWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(Launch()->GenPostByteData());
}
BENCHMARK(BM_BuildSign_PayCenterJson);

// Build, sign, send through the curl transport, run frames until the answer is parsed and the
// callback has run.
void BM_RoundTrip_FrameLoop(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) {
        bool answered = false;
        // Only a code of 0 sets the flag, so an answer with another code ends like a lost
        // connection, in the check after the frame.
        auto request = std::make_shared<NetWork::ChargeRecommendChannelRequest>(
            [&answered](const std::shared_ptr<NetWork::Response>& r) { answered = r->code == 0; });
        request->Post();
        while (!answered) {
            world.engine->RunFrame(0.0);
            // Looked at after the frame, which may just have delivered the answer. With nothing in
            // flight and no answer, no later frame could set the flag and the loop would not end.
            if (world.http->InFlight() == 0 && !answered) {
                state.SkipWithError("the round trip failed");
                return;
            }
        }
    }
}
// Wall-clock time, because the CPU time of this thread would not show the time it spends waiting
// for the server.
BENCHMARK(BM_RoundTrip_FrameLoop)->UseRealTime();

// libcurl may hand over one answer in several pieces, so each piece is appended. Returning a
// number other than the bytes given would make libcurl fail the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The same exchange as one blocking easy request: the body signed once beforehand, the handle
// (and so its connection) kept across requests, as the transport's connection cache does.
void BM_RoundTrip_PlainCurlEasy(benchmark::State& state) {
    World& world = TheWorld();
    auto request = std::make_shared<NetWork::ChargeRecommendChannelRequest>(nullptr);
    platform::HttpRequest signedForm;
    request->SetFormFields(signedForm);
    std::string body;
    // The separator goes in front of each pair but the first, so the fields a=1 and b=2 become
    // a=1&b=2.
    for (const auto& field : signedForm.fields)
        body += (body.empty() ? "" : "&") + platform::UrlEncode(field.name) + "=" +
                platform::UrlEncode(field.value);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(world.port) + "/api/charge/recommend/channel";

    CURL* easy = curl_easy_init();
    std::string answer;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // libcurl keeps only the pointer to these bytes, so body has to stay alive and unchanged until
    // the last transfer is done.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    // A header name with nothing after the colon removes that header, so libcurl does not ask for
    // a 100-continue and wait for it. The list is not copied and must outlive the transfers.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    for (auto _ : state) {
        // Collect appends, so without this the "code":0 of an earlier answer would satisfy the
        // check below.
        answer.clear();
        if (curl_easy_perform(easy) != CURLE_OK || answer.find("\"code\":0") == std::string::npos) {
            state.SkipWithError("the plain request failed");
            // Leaves the loop and not the function, so the header list and the handle are still
            // freed.
            break;
        }
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_RoundTrip_PlainCurlEasy)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
