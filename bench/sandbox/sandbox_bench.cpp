// kt-sandbox under load: the payment centre's rate as its nonce table grows (each call checks
// and cleans it), and how long other callers wait while hundreds of slow connections hang.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <httplib.h>

#include "sandbox/wire_builder.h"
#include "sandbox_context.h"
#include "sandbox_server.h"

namespace {

constexpr std::int64_t kNow = 1778414400;

SandboxOptions Options() {
    SandboxOptions o;
    o.settings.payCenterUrl = "http://127.0.0.1:1";
    o.settings.timeServerUrl = o.settings.payCenterUrl;
    o.settings.payCenterAppKey = "bench-app-key";
    o.settings.payCenterAppSecret = "bench-secret-012";
    o.settings.messageEncryptKey = "bench-envelope-key-01234";
    o.settings.authKey = "bench-auth-key";
    o.quiet = true;
    o.startTime = static_cast<double>(kNow);
    o.frozenClock = true;
    return o;
}

wire::Keys Keys() {
    SandboxOptions o = Options();
    return {o.settings.authKey, o.settings.messageEncryptKey, o.settings.payCenterAppKey,
            o.settings.payCenterAppSecret};
}

// Order queries (each with a fresh nonce) while the table holds range(0) nonces of the last ten
// minutes.
void BM_PayCentreQueryWithNonces(benchmark::State& state) {
    SandboxServer server(Options());
    int port = server.Start();
    const auto held = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < held; ++i)
        server.Context().orders.SeenNonce("held-" + std::to_string(i), kNow - 1, kNonceWindowSeconds);
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    long n = 0;
    for (auto _ : state) {
        wire::PcRequest q("bench-" + std::to_string(n++), Keys().appKey, 1);
        q.Add("order_no", "PC000000000000000000");
        wire::Call call = wire::PayCenterCall(wire::PcForm::Get, "client/orders/query", q, kNow, Keys());
        auto res = client.Get(call.target.c_str());
        if (!res || res->body.find("4040") == std::string::npos)
            state.SkipWithError("the query did not come back refused as unknown");
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["nonces"] = static_cast<double>(server.Context().orders.NonceCount());
}
BENCHMARK(BM_PayCentreQueryWithNonces)
    ->Arg(1000)
    ->Arg(50000)
    ->Iterations(3000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// The replay check alone, on a table of range(0) nonces of which range(1) have expired.
void BM_SeenNonce(benchmark::State& state) {
    OrderStore store(":memory:");
    const auto held = state.range(0), expired = state.range(1);
    for (long i = 0; i < held; ++i)
        store.SeenNonce("held-" + std::to_string(i), i < expired ? kNow - 2 * kNonceWindowSeconds : kNow - 1,
                        kNonceWindowSeconds);
    long n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.SeenNonce("n-" + std::to_string(n++), kNow, kNonceWindowSeconds));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeenNonce)
    ->Args({1000, 0})
    ->Args({50000, 0})
    ->Args({50000, 25000})
    ->Unit(benchmark::kMicrosecond);

int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// One time-server answer on a new connection while range(0) connections hang in the middle of
// their heads, a few bytes more on each of them before every call.
void BM_AnswerWhileSlowConnectionsHang(benchmark::State& state) {
    SandboxServer server(Options());
    int port = server.Start();
    std::vector<int> slow;
    for (long i = 0; i < state.range(0); ++i) {
        int fd = Connect(port);
        const char head[] = "POST /api/charge/mall HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        if (fd < 0 || send(fd, head, sizeof head - 1, MSG_NOSIGNAL) < 0) {
            state.SkipWithError("could not open the slow connections");
            break;
        }
        slow.push_back(fd);
    }
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int fd : slow)
            (void)!send(fd, "ab", 2, MSG_NOSIGNAL);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        httplib::Client client("127.0.0.1", port);
        auto res = client.Get("/index.php?index=get_time");
        double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, took);
        if (!res || res->status != 200)
            state.SkipWithError("no answer");
    }
    state.counters["worst_ms"] = worst;
    state.counters["open"] = static_cast<double>(server.OpenConnections());
    for (int fd : slow)
        close(fd);
}
// A few thousand calls, well inside the slow connections' 10 s head deadline.
BENCHMARK(BM_AnswerWhileSlowConnectionsHang)
    ->Arg(0)
    ->Arg(24)
    ->Arg(200)
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
