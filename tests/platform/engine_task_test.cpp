// Coroutine tasks on the virtual clock: waits, nesting, stopping, and owners going away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"

using namespace platform;

namespace {

// Has no behaviour of its own; it exists to own the tasks.
struct Host : Behaviour {};

class TaskTest : public ::testing::Test {
protected:
    // The members are initialised in this order, and each of the next three needs the one before
    // it.
    VirtualClock clock;
    Engine engine{clock};
    GameObject* obj = engine.CreateObject("Host");
    Host* host = obj->AddComponent<Host>();
    std::vector<std::string> log;

    // The default step of 0.1 s makes the waits easy to count: a wait of 0.25 s is still pending
    // after two frames and due on the third.
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(dt);
    }
};

// The text is taken by value so that the coroutine keeps its own copy across the wait. The log is
// only referred to and must outlive the task.
Task WaitThenLog(std::vector<std::string>& log, double s, std::string what) {
    co_await WaitForSeconds{s};
    log.push_back(what);
}

TEST_F(TaskTest, RunsAtOnceUntilItsFirstWaitThenResumesWhenDue) {
    // The log comes in as a parameter rather than a capture. A coroutine keeps its parameters, but
    // captures stay in the lambda object, which would then have to outlive the task.
    auto t = [](std::vector<std::string>& l) -> Task {
        l.push_back("start");
        co_await WaitForSeconds{0.25};
        l.push_back("after 0.25");
        co_await NextFrame{};
        l.push_back("next frame");
    };
    host->StartCoroutine(t(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frames(2); // 0.2 s
    EXPECT_EQ(log.size(), 1u);
    Frames(1); // 0.3 s
    EXPECT_EQ(log.back(), "after 0.25");
    Frames(1);
    EXPECT_EQ(log.back(), "next frame");
    EXPECT_EQ(engine.RunningTasks(), 0u);
}

TEST_F(TaskTest, ZeroSecondWaitStillYieldsAFrame) {
    host->StartCoroutine(WaitThenLog(log, 0, "done"));
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TaskTest, OneSecondTicksAtSixtyFramesTakeExactlySixtyFramesEach) {
    int ticks = 0;
    auto t = [](int* n) -> Task {
        for (;;) {
            co_await WaitForSeconds{1.0};
            ++*n;
        }
    };
    host->StartCoroutine(t(&ticks));
    // 200 seconds of frames. A step of 1/60 has no exact binary form, so rounding could push a
    // tick one frame late; at 61 frames each, only 196 ticks would fit.
    Frames(200 * 60, 1.0 / 60);
    EXPECT_EQ(ticks, 200);
}

TEST_F(TaskTest, PausedClockHoldsGameTimeWaits) {
    host->StartCoroutine(WaitThenLog(log, 1, "done"));
    clock.paused = true;
    // Five seconds' worth of frames, none of which may count towards the one-second wait.
    Frames(50);
    EXPECT_TRUE(log.empty());
    clock.paused = false;
    // Ten steps of 0.1 s make up the second; the eleventh leaves room for rounding in the sum.
    Frames(11);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TaskTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    auto t = [](bool& f, std::vector<std::string>& l) -> Task {
        co_await WaitUntil{[&f] { return f; }};
        l.push_back("seen");
    };
    host->StartCoroutine(t(flag, log));
    Frames(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    Frames(1);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TaskTest, NestedTasksResumeTheirParentWhenTheyEnd) {
    auto child = [](std::vector<std::string>& l) -> Task {
        l.push_back("child start");
        co_await WaitForSeconds{0.5};
        l.push_back("child end");
    };
    // The child is captured, so this lambda object must live as long as the task; as a local of
    // the test it does.
    auto parent = [child](std::vector<std::string>& l) -> Task {
        l.push_back("parent start");
        co_await child(l);
        l.push_back("parent after child");
        co_await child(l);
        l.push_back("parent end");
    };
    host->StartCoroutine(parent(log));
    // 0.6 s covers the first child's 0.5 s wait, and the second child has begun by then. Its own
    // wait falls due within the next six frames.
    Frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child",
                                             "child start"}));
    Frames(6);
    EXPECT_EQ(log.back(), "parent end");
}

// A frame whose lifetime the test can watch: the destructor of a local runs when the frame dies.
struct Witness {
    int* destroyed;
    ~Witness() { ++*destroyed; }
};

Task Forever(int* destroyed, int* steps) {
    // A local of the coroutine, so it counts the end of a task only if the body had begun to run.
    Witness w{destroyed};
    for (;;) {
        co_await NextFrame{};
        ++*steps;
    }
}

TEST_F(TaskTest, StoppedTaskIsDestroyedAndNeverResumes) {
    int destroyed = 0, steps = 0;
    TaskId id = host->StartCoroutine(Forever(&destroyed, &steps));
    Frames(3);
    EXPECT_EQ(steps, 3);
    host->StopCoroutine(id);
    // Stopping from outside the task destroys its frame at once, without waiting for the engine's
    // next frame.
    EXPECT_EQ(destroyed, 1);
    Frames(3);
    EXPECT_EQ(steps, 3);
}

TEST_F(TaskTest, StoppingAParentDestroysTheChildItAwaits) {
    int destroyed = 0, steps = 0;
    auto parent = [](int* d, int* s) -> Task {
        Witness w{d};
        co_await Forever(d, s);
    };
    TaskId id = host->StartCoroutine(parent(&destroyed, &steps));
    Frames(2);
    host->StopCoroutine(id);
    // One Witness belongs to the parent and one to the child it was waiting for.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(TaskTest, DeactivatingOrDestroyingTheOwnerEndsItsTasks) {
    int destroyed = 0, steps = 0;
    host->StartCoroutine(Forever(&destroyed, &steps));
    obj->SetActive(false);
    EXPECT_EQ(destroyed, 1);
    Frames(2);
    EXPECT_EQ(steps, 0);

    // Showing the object again doesn't revive the ended task, so a new one has to be started.
    obj->SetActive(true);
    host->StartCoroutine(Forever(&destroyed, &steps));
    Frames(1);
    engine.Destroy(obj);
    EXPECT_EQ(destroyed, 2);
    Frames(2);
    EXPECT_EQ(steps, 1);
}

// A coroutine's frame can't be destroyed while its code is running, so the step after Destroy must
// complete first. The count of 1 shows that it did and that the task wasn't resumed.
TEST_F(TaskTest, TaskThatDestroysItsOwnOwnerFinishesItsStepSafely) {
    int destroyed = 0, steps = 0;
    auto t = [](Engine& e, GameObject* self, int* d, int* s) -> Task {
        Witness w{d};
        co_await NextFrame{};
        e.Destroy(self); // frees nothing until the frame ends
        ++*s;
        co_await NextFrame{};
        ++*s; // never reached
    };
    host->StartCoroutine(t(engine, obj, &destroyed, &steps));
    Frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, TaskThatStopsItselfEndsAtItsNextWait) {
    int destroyed = 0, steps = 0;
    // Passed by address because the id is known only once StartCoroutine returns. By then the task
    // has run to its first wait, so it reads the id a frame later, when it is set.
    TaskId id = 0;
    auto t = [](Behaviour* h, TaskId* self, int* d, int* s) -> Task {
        Witness w{d};
        co_await NextFrame{};
        h->StopCoroutine(*self);
        ++*s;
        co_await NextFrame{};
        ++*s;
    };
    id = host->StartCoroutine(t(host, &id, &destroyed, &steps));
    Frames(3);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, StartingOnAnInactiveObjectDoesNothing) {
    obj->SetActive(false);
    int destroyed = 0, steps = 0;
    // An id of 0 means that no task was started.
    EXPECT_EQ(host->StartCoroutine(Forever(&destroyed, &steps)), 0u);
    EXPECT_EQ(engine.RunningTasks(), 0u);
    obj->SetActive(true);
    Frames(2);
    EXPECT_EQ(steps, 0); // the refused task never ran a step
}

TEST_F(TaskTest, ErrorInATaskIsLoggedAndEndsOnlyThatTask) {
    // Throws after its first wait, so the error comes up inside RunFrame. It must not escape from
    // there or keep the other task from its three steps.
    auto bad = []() -> Task {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    int destroyed = 0, steps = 0;
    host->StartCoroutine(bad());
    host->StartCoroutine(Forever(&destroyed, &steps));
    Frames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(engine.RunningTasks(), 1u);
}

} // namespace
