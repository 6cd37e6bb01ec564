// Callback lists: order, removal of the last equal entry, and changes while raising.
#include <gtest/gtest.h>

#include <string>

#include "platform/event.h"

using platform::Event;

TEST(Event, RaisesInOrderAndUnsubscribeRemovesTheLastEqualEntry) {
    Event<int> ev;
    std::string calls;
    int a = 0, b = 0;
    ev.Subscribe(&a, [&](int v) { calls += "a" + std::to_string(v); });
    ev.Subscribe(&b, [&](int v) { calls += "b" + std::to_string(v); });
    ev.Subscribe(&a, [&](int v) { calls += "A" + std::to_string(v); });
    ev.Raise(1);
    EXPECT_EQ(calls, "a1b1A1");
    calls.clear();
    EXPECT_TRUE(ev.Unsubscribe(&a));
    ev.Raise(2);
    EXPECT_EQ(calls, "a2b2");
    EXPECT_TRUE(ev.Unsubscribe(&a));
    EXPECT_FALSE(ev.Unsubscribe(&a));
    EXPECT_EQ(ev.Count(), 1u);
}

TEST(Event, ListenerLeavingOrJoiningDuringARaise) {
    Event<> ev;
    std::string calls;
    int first = 0, second = 0, third = 0;
    ev.Subscribe(&first, [&] {
        calls += "1";
        ev.Unsubscribe(&first);  // itself
        ev.Unsubscribe(&second); // one not reached yet: not called any more
        ev.Subscribe(&third, [&] { calls += "3"; });
    });
    ev.Subscribe(&second, [&] { calls += "2"; });
    ev.Raise();
    EXPECT_EQ(calls, "1");
    calls.clear();
    ev.Raise();
    EXPECT_EQ(calls, "3"); // the one that joined is called from the next raise on
}

TEST(Event, NestedRaiseSeesTheSameEntries) {
    Event<int> ev;
    std::string calls;
    int o = 0;
    ev.Subscribe(&o, [&](int depth) {
        calls += std::to_string(depth);
        if (depth < 2)
            ev.Raise(depth + 1);
    });
    ev.Raise(0);
    EXPECT_EQ(calls, "012");
}
