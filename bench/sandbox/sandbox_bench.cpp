// kt-sandbox under load: the payment centre's rate as its nonce table grows (each call checks
// and cleans it), its rate and answer times beside a plain cpp-httplib server with many callers
// at once, and how long other callers wait while hundreds of slow connections hang or more than
// the whole connection budget floods it.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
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

// What a load of calls came to: calls a second over its wall time, and the answer times.
struct Load {
    double rate = 0;
    double p50 = 0, p95 = 0, p99 = 0, worst = 0; // milliseconds
    int failed = 0;
};

double Percentile(std::vector<double>& ms, double p) {
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * static_cast<double>(ms.size())))];
}

// Each thread's targets on a keep-alive connection of its own, all threads at once; an answer
// without expect in it counts as failed.
Load Drive(int port, const std::vector<std::vector<std::string>>& targets, const std::string& expect) {
    std::vector<std::vector<double>> times(targets.size());
    std::vector<int> failed(targets.size(), 0);
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < targets.size(); ++t)
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (const std::string& target : targets[t]) {
                const auto sent = std::chrono::steady_clock::now();
                auto res = client.Get(target.c_str());
                times[t].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                        .count());
                if (!res || res->status != 200 || res->body.find(expect) == std::string::npos)
                    ++failed[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Load load;
    std::vector<double> all;
    for (std::size_t t = 0; t < targets.size(); ++t) {
        all.insert(all.end(), times[t].begin(), times[t].end());
        load.failed += failed[t];
    }
    load.rate = static_cast<double>(all.size()) / wall;
    load.p50 = Percentile(all, 0.50);
    load.p95 = Percentile(all, 0.95);
    load.p99 = Percentile(all, 0.99);
    load.worst = all.empty() ? 0 : all.back();
    return load;
}

// The payment centre's order query, signed with a fresh nonce each, from range(1) callers at
// once, beside a plain cpp-httplib server answering the same calls with a fixed body of the same
// size, in turns (plain, centre, plain, centre) in one run so the machine's drift hits both; with
// range(0) nonces of the last ten minutes already in the centre's table.
void BM_PayCentreBesideAPlainServer(benchmark::State& state) {
    SandboxServer server(Options());
    const int port = server.Start();
    const auto held = static_cast<std::size_t>(state.range(0));
    for (std::size_t i = 0; i < held; ++i)
        server.Context().orders.SeenNonce("held-" + std::to_string(i), kNow - 1, kNonceWindowSeconds);
    Order order;
    order.key = "PC20260510000000000001";
    order.server = "paycenter";
    order.appOrderId = "2026-05-10-0-1-12345";
    order.channel = "paypal";
    order.amount = 4.99;
    order.createdAt = kNow;
    server.Context().orders.Insert(order);

    httplib::Server plain;
    std::string plainBody;
    plain.Get("/api/v1/client/orders/query", [&plainBody](const httplib::Request&, httplib::Response& res) {
        res.set_content(plainBody, "application/json");
    });
    // Set up as the sandbox's listener is: no Nagle delay (without it each answer waits ~40 ms),
    // connections kept for as long as the caller likes, 32 workers.
    plain.set_tcp_nodelay(true);
    plain.set_keep_alive_max_count(1000000);
    plain.new_task_queue = [] { return new httplib::ThreadPool(32); };
    const int plainPort = plain.bind_to_any_port("127.0.0.1");
    std::thread plainThread([&plain] { plain.listen_after_bind(); });
    while (!plain.is_running())
        std::this_thread::yield();

    const auto callers = static_cast<std::size_t>(state.range(1));
    constexpr std::size_t kCalls = 1500; // per caller and turn
    long nonce = 0;
    auto targets = [&] {
        std::vector<std::vector<std::string>> out(callers);
        for (auto& list : out)
            for (std::size_t i = 0; i < kCalls; ++i) {
                wire::PcRequest q("bench-" + std::to_string(nonce++), Keys().appKey, 1);
                q.Add("order_no", order.key);
                list.push_back(
                    wire::PayCenterCall(wire::PcForm::Get, "client/orders/query", q, kNow, Keys()).target);
            }
        return out;
    };
    {
        // The plain server's answer is the centre's own, so both write the same bytes.
        httplib::Client probe("127.0.0.1", port);
        auto res = probe.Get(targets()[0][0].c_str());
        plainBody = res ? res->body : std::string(300, ' ');
    }

    Load plainLoad, centreLoad;
    for (auto _ : state) {
        for (int turn = 0; turn < 2; ++turn) {
            Load p = Drive(plainPort, targets(), "\"status\"");
            Load c = Drive(port, targets(), "\"status\":1");
            if (turn == 0 || p.rate > plainLoad.rate)
                plainLoad = p;
            if (turn == 0 || c.rate > centreLoad.rate)
                centreLoad = c;
        }
    }
    plain.stop();
    plainThread.join();
    if (centreLoad.failed || plainLoad.failed)
        state.SkipWithError("some calls were not answered as they should be");
    state.counters["plain_per_s"] = plainLoad.rate;
    state.counters["centre_per_s"] = centreLoad.rate;
    state.counters["ratio"] = centreLoad.rate / plainLoad.rate;
    state.counters["centre_p95_ms"] = centreLoad.p95;
    state.counters["centre_p99_ms"] = centreLoad.p99;
    state.counters["centre_worst_ms"] = centreLoad.worst;
    state.counters["plain_p99_ms"] = plainLoad.p99;
    state.counters["nonces"] = static_cast<double>(server.Context().orders.NonceCount());
}
BENCHMARK(BM_PayCentreBesideAPlainServer)
    ->Args({0, 8})
    ->Args({0, 32})
    ->Args({100000, 32})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Honest callers, each on a new connection, while range(1) connections from the same address
// sit idle (range(0) 0) or drip their heads a byte at a time (1), and more keep coming.
void BM_HonestCallsUnderAFlood(benchmark::State& state) {
    SandboxServer server(Options());
    const int port = server.Start();
    const bool drip = state.range(0) != 0;
    std::vector<int> flood;
    auto open = [&](long n) {
        for (long i = 0; i < n; ++i) {
            int fd = Connect(port);
            const char head[] = "POST /api/charge/mall HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
            if (fd >= 0 && drip)
                (void)!send(fd, head, sizeof head - 1, MSG_NOSIGNAL);
            if (fd >= 0)
                flood.push_back(fd);
        }
    };
    open(state.range(1));
    std::vector<double> times;
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (drip)
            for (int fd : flood)
                (void)!send(fd, "a", 1, MSG_NOSIGNAL);
        open(10);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5, 0);
        auto res = client.Get("/index.php?index=get_time");
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!res || res->status != 200)
            ++failed;
    }
    state.counters["failed"] = failed;
    state.counters["p95_ms"] = Percentile(times, 0.95);
    state.counters["worst_ms"] = times.empty() ? 0 : times.back();
    state.counters["evicted"] = static_cast<double>(server.EvictedConnections());
    for (int fd : flood)
        close(fd);
}
BENCHMARK(BM_HonestCallsUnderAFlood)
    ->Args({0, 1100})
    ->Args({1, 1100})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
