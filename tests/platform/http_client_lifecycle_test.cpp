// Every request's callback runs exactly once and only from Poll (or, for what is left, from the
// client's destructor): on success, failure, abort, re-entrant use from inside callbacks, and
// destruction with requests on the wire.
#include "platform/http.h"
#include "platform/loopback_server.h"

#include <gtest/gtest.h>

namespace {

using platform::HttpRequest;
using platform::HttpResponse;
using platform::HttpState;

// The callbacks write into Outcome objects that are locals of a test and die before the fixture's
// client, whose destructor still runs callbacks. So a test has to drain its requests, or reset the
// client, before it returns.
class HttpLifecycleTest : public testing::Test {
protected:
    void SetUp() override {
        auto& http = server.Http();
        http.set_keep_alive_max_count(1);
        http.set_tcp_nodelay(true);
        // The body repeats the word from the path, so a test can tell which request an answer
        // belongs to.
        http.Get(R"(/say/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.matches[1], "text/plain");
        });
        // The answer goes out only after Hold returns; until then the request stays on the wire
        // with no status or body.
        http.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("late", "text/plain");
        });
        server.Start();
    }

    HttpRequest Get(const std::string& path) const {
        HttpRequest request;
        request.url = server.Url(path);
        return request;
    }
    // Fails in set-up, without touching the network.
    static HttpRequest Broken() {
        HttpRequest request;
        request.url = "http://127.0.0.1:1/";
        // The line break in the header value is what makes the request impossible to make; the
        // address itself is well formed.
        request.headers = {{"X-Bad", "a\nb"}};
        return request;
    }

    LoopbackServer server;
    // Declared after the server, so it is destroyed first and ends its requests while the server
    // still exists.
    std::unique_ptr<platform::HttpClient> client = platform::MakeCurlHttpClient();
};

TEST_F(HttpLifecycleTest, AbortBeforeAnyPollCompletesOnceFromTheNextPoll) {
    Outcome held;
    const auto id = client->Send(Get("/hold"), held.Callback());
    client->Abort(id);
    EXPECT_EQ(held.calls, 0) << "a callback ran inside Abort";
    // An aborted request counts as in flight until a Poll has delivered its completion.
    EXPECT_EQ(client->InFlight(), 1u);
    client->Poll();
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.response.state, HttpState::Aborted);
    EXPECT_NE(held.response.errorText, "");
    EXPECT_FALSE(held.response.IsSuccess());
    EXPECT_EQ(client->InFlight(), 0u);

    // Aborting again, or an id that never existed, changes nothing.
    client->Abort(id);
    client->Abort(987654);
    Outcome later;
    client->Send(Get("/say/later"), later.Callback());
    ASSERT_TRUE(PollUntil(*client, [&] { return later.calls > 0; }));
    EXPECT_EQ(later.response.body, "later");
    // The polls made for the later request would have shown a second delivery to the aborted one.
    EXPECT_EQ(held.calls, 1);
}

TEST_F(HttpLifecycleTest, AbortWhileTheServerWorksLeavesOthersAlone) {
    Outcome held;
    Outcome other;
    const auto id = client->Send(Get("/hold"), held.Callback());
    // Waits until the request is inside the server's handler, so that Abort meets one on the wire
    // and not one still waiting to be sent.
    ASSERT_TRUE(PollUntil(*client, [&] { return server.Held() == 1; }));
    client->Send(Get("/say/other"), other.Callback());
    client->Abort(id);
    // Zero in flight needs both ends: the abort of the first request and the real answer to the
    // second.
    ASSERT_TRUE(PollUntil(*client, [&] { return client->InFlight() == 0; }));
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.response.state, HttpState::Aborted);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(other.response.state, HttpState::Finished);
    EXPECT_EQ(other.response.body, "other");

    // The server answering the aborted request later reaches no one.
    server.Release();
    // This request gives the client further polls, in which a stray answer to the aborted one
    // would surface.
    Outcome after;
    client->Send(Get("/say/after"), after.Callback());
    ASSERT_TRUE(PollUntil(*client, [&] { return after.calls > 0; }));
    EXPECT_EQ(held.calls, 1);
}

TEST_F(HttpLifecycleTest, FailuresWaitForPollAndAnUndeliveredOneCanStillBeAborted) {
    Outcome failed;
    Outcome aborted;
    client->Send(Broken(), failed.Callback());
    const auto id = client->Send(Broken(), aborted.Callback());
    EXPECT_EQ(failed.calls + aborted.calls, 0) << "a callback ran inside Send";
    client->Abort(id);
    // One Poll is enough for both, since neither outcome depends on the network.
    client->Poll();
    EXPECT_EQ(failed.calls, 1);
    EXPECT_EQ(failed.response.state, HttpState::Error);
    EXPECT_EQ(aborted.calls, 1);
    // Abort replaces a failure that has not been delivered yet, so the callback sees Aborted and
    // not Error.
    EXPECT_EQ(aborted.response.state, HttpState::Aborted);
}

TEST_F(HttpLifecycleTest, CallbacksMaySendAbortAndPollFromInsidePoll) {
    Outcome first;
    Outcome second;
    Outcome victim;
    const auto victimId = client->Send(Get("/hold"), victim.Callback());
    // Starting at -1 tells a callback that did not run from one that saw the expected 0.
    int secondCallsSeenInside = -1;
    int victimCallsSeenInside = -1;
    client->Send(Get("/say/first"), [&](const HttpResponse& response) {
        first.Callback()(response);
        client->Send(Get("/say/second"), second.Callback());
        client->Abort(victimId);
        client->Poll(); // does nothing from inside a callback
        secondCallsSeenInside = second.calls;
        victimCallsSeenInside = victim.calls;
    });
    ASSERT_TRUE(PollUntil(*client, [&] { return client->InFlight() == 0; }));
    EXPECT_EQ(secondCallsSeenInside, 0);
    EXPECT_EQ(victimCallsSeenInside, 0);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.response.body, "first");
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.response.body, "second");
    EXPECT_EQ(victim.calls, 1);
    EXPECT_EQ(victim.response.state, HttpState::Aborted);
}

// A callback that retries at once must not keep one Poll (one frame) busy for ever.
TEST_F(HttpLifecycleTest, ImmediateRetriesRunOnePerPoll) {
    int calls = 0;
    // A named std::function, because the lambda has to refer to itself to send the next attempt.
    std::function<void(const HttpResponse&)> retry = [&](const HttpResponse&) {
        if (++calls < 5)
            client->Send(Broken(), retry);
    };
    client->Send(Broken(), retry);
    // The first Send is delivered by poll 1; the retry sent inside that callback waits for poll 2,
    // and so on. The fifth call sends nothing more.
    for (int poll = 1; poll <= 5; ++poll) {
        client->Poll();
        EXPECT_EQ(calls, poll);
    }
    client->Poll();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(client->InFlight(), 0u);
}

TEST_F(HttpLifecycleTest, DestroyingTheClientDeliversEveryCompletion) {
    Outcome held;
    Outcome failed;
    Outcome sentDuringShutdown;
    Outcome finished;
    client->Send(Get("/say/done"), finished.Callback()); // delivered before: not again
    ASSERT_TRUE(PollUntil(*client, [&] { return finished.calls > 0; }));
    // unique_ptr::reset empties the pointer before it deletes the object, so a callback run by the
    // destructor cannot go through client and needs the plain pointer.
    platform::HttpClient* raw = client.get();
    client->Send(Get("/hold"), [&, raw](const HttpResponse& response) {
        held.Callback()(response);
        raw->Send(Get("/say/late"), sentDuringShutdown.Callback());
    });
    ASSERT_TRUE(PollUntil(*client, [&] { return server.Held() == 1; }));
    client->Send(Broken(), failed.Callback());
    // The held request and the undelivered failure; the finished one no longer counts.
    EXPECT_EQ(client->InFlight(), 2u);

    // Three callbacks run inside this call: the held request's, the failure's, and that of the
    // request which the held one's callback sends.
    client.reset();
    EXPECT_EQ(finished.calls, 1);
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.response.state, HttpState::Aborted);
    EXPECT_EQ(failed.calls, 1);
    // A failure that was already decided keeps its state; shutdown does not turn it into Aborted.
    EXPECT_EQ(failed.response.state, HttpState::Error);
    EXPECT_EQ(sentDuringShutdown.calls, 1);
    EXPECT_EQ(sentDuringShutdown.response.state, HttpState::Aborted);
}

} // namespace
