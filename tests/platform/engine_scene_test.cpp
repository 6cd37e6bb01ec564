// The scene tree and the behaviour lifecycle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

using namespace platform;

namespace {

// Where every Probe writes its calls. It owns nothing and the probes don't check it for null, so
// it must point at a live list before the first Probe is added.
std::vector<std::string>* g_log = nullptr;

// Records each lifecycle call as "tag.Call", so a test can compare the whole sequence across
// several behaviours with one list.
struct Probe : Behaviour {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_log->push_back(tag + ".Awake"); }
    void OnEnable() override { g_log->push_back(tag + ".OnEnable"); }
    void Start() override { g_log->push_back(tag + ".Start"); }
    void Update(float) override { g_log->push_back(tag + ".Update"); }
    void OnDisable() override { g_log->push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log->push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_log->push_back(tag + (p ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_log->push_back(tag + ".Quit"); }
};

class SceneTest : public ::testing::Test {
protected:
    // Runs before the test body creates any object, so even the first Awake is recorded.
    void SetUp() override { g_log = &log; }
    // The engine outlives TearDown; its shutdown calls land in a throwaway list.
    void TearDown() override {
        // Static because the engine is destroyed with the fixture, after TearDown has returned,
        // and a plain local would be gone by then.
        static std::vector<std::string> afterwards;
        g_log = &afterwards;
    }
    std::vector<std::string> log;
    // Declared before the engine, which is built from it: members are constructed in this order
    // and destroyed in reverse.
    VirtualClock clock;
    Engine engine{clock};
};

using V = std::vector<std::string>;

TEST_F(SceneTest, LifecycleOrderAndStartBeforeFirstUpdate) {
    GameObject* a = engine.CreateObject("A");
    a->AddComponent<Probe>("a");
    // On an active object Awake and OnEnable run inside AddComponent, before any frame. Start
    // waits for the first frame and isn't repeated in the second.
    EXPECT_EQ(log, (V{"a.Awake", "a.OnEnable"}));
    log.clear();
    engine.RunFrame(0.016);
    engine.RunFrame(0.016);
    EXPECT_EQ(log, (V{"a.Start", "a.Update", "a.Update"}));
}

TEST_F(SceneTest, AllStartsOfAFrameRunBeforeItsUpdates) {
    engine.CreateObject("A")->AddComponent<Probe>("a");
    engine.CreateObject("B")->AddComponent<Probe>("b");
    log.clear();
    engine.RunFrame(0.016);
    EXPECT_EQ(log, (V{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(SceneTest, BehaviourAddedDuringAFrameStartsOnTheNext) {
    // Creates its object from inside the update pass, so the engine's list of behaviours grows
    // while a frame is going over it. The done flag limits this to one object over the two frames.
    struct Spawner : Behaviour {
        bool done = false;
        void Update(float) override {
            if (!done)
                engine().CreateObject("Late")->AddComponent<Probe>("late");
            done = true;
        }
    };
    engine.CreateObject("S")->AddComponent<Spawner>();
    engine.RunFrame(0.016);
    // Waking happens within the AddComponent call, but Start and Update are left for the following
    // frame, even though this frame was still running.
    EXPECT_EQ(log, (V{"late.Awake", "late.OnEnable"}));
    engine.RunFrame(0.016);
    EXPECT_EQ(log, (V{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

// Behaviours without an Update of their own leave the frame's pass; what stays keeps its order,
// and a behaviour enabled frames later (on a screen opened late, say) still starts.
TEST_F(SceneTest, BehavioursWithoutUpdateLeaveThePassWithoutChangingStartsOrOrder) {
    // Overrides Start but not Update, so it still needs its Start call before it can leave the
    // frame's pass.
    struct Quiet : Behaviour {
        std::string tag;
        explicit Quiet(std::string t) : tag(std::move(t)) {}
        void Start() override { g_log->push_back(tag + ".Start"); }
    };
    engine.CreateObject("A")->AddComponent<Probe>("a");
    engine.CreateObject("Q")->AddComponent<Quiet>("q");
    engine.CreateObject("B")->AddComponent<Probe>("b");
    GameObject* screen = engine.CreateObject("Screen");
    // Hidden before its components are added, so neither of them wakes and their Start calls
    // remain owed until the screen is shown.
    screen->SetActive(false);
    screen->AddComponent<Quiet>("late");
    screen->AddComponent<Probe>("shown");
    log.clear();
    engine.RunFrame(0.016);
    engine.RunFrame(0.016);
    // The second frame repeats the updates of a and b in the same order, which shows that q
    // leaving from between them disturbed neither.
    EXPECT_EQ(log, (V{"a.Start", "q.Start", "b.Start", "a.Update", "b.Update", "a.Update", "b.Update"}));
    // Its type has already been through the pass as q, and that knowledge must not cost this new
    // instance its Start.
    engine.CreateObject("Q2")->AddComponent<Quiet>("q2"); // a type already known to have no Update
    engine.CreateObject("C")->AddComponent<Probe>("c");
    log.clear();
    engine.RunFrame(0.016);
    EXPECT_EQ(log, (V{"q2.Start", "c.Start", "a.Update", "b.Update", "c.Update"}));
    // Gives the pass several frames to settle, so the screen opens long after its behaviours were
    // added.
    for (int i = 0; i < 3; ++i)
        engine.RunFrame(0.016);
    log.clear();
    screen->SetActive(true);
    engine.RunFrame(0.016);
    // Awake and OnEnable come from SetActive itself, the rest from the frame. Quiet records only
    // Start, so late shows no waking calls. In the updates, shown comes before c although it woke
    // later, because it was added first.
    EXPECT_EQ(log, (V{"shown.Awake", "shown.OnEnable", "late.Start", "shown.Start", "a.Update", "b.Update",
                      "shown.Update", "c.Update"})); // in the order they were added
}

// The child's own flag stays on throughout the first part; the hidden parent alone keeps it from
// waking. Showing the parent wakes the child at once, without waiting for a frame.
TEST_F(SceneTest, InactiveObjectsWakeOnFirstActivationAndSkipUpdates) {
    GameObject* parent = engine.CreateObject("Parent");
    parent->SetActive(false);
    GameObject* child = parent->CreateChild("Child");
    child->AddComponent<Probe>("c");
    engine.RunFrame(0.016);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (V{"c.Awake", "c.OnEnable"}));
    log.clear();
    child->SetActive(false);
    parent->SetActive(false); // already off below: no second OnDisable
    EXPECT_EQ(log, (V{"c.OnDisable"}));
}

// OnDisable goes from the parent down to its children, then OnDestroy from the children up, so a
// parent's OnDestroy runs after those below it.
TEST_F(SceneTest, DestroyCallsOnDisableAndOnDestroyAndFreesAtFrameEnd) {
    GameObject* a = engine.CreateObject("A");
    Probe* p = a->AddComponent<Probe>("a");
    a->CreateChild("Kid")->AddComponent<Probe>("kid");
    // A plain pointer couldn't tell that its target had been destroyed. The Ref turns false as
    // soon as Destroy returns, before the frame that frees the object.
    Ref<Probe> ref(p);
    log.clear();
    engine.Destroy(a);
    EXPECT_EQ(log, (V{"a.OnDisable", "kid.OnDisable", "kid.OnDestroy", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(engine.Find("A"), nullptr);
    engine.RunFrame(0.016);
    EXPECT_EQ(engine.BehaviourCount(), 0u);
}

// Paths start at the top-level object and leave out the scene root, although that root is what
// Parent returns for it.
TEST_F(SceneTest, PathsSiblingIndexAndReparenting) {
    GameObject* root = engine.CreateObject("No_Main");
    GameObject* info = root->CreateChild("Info");
    GameObject* value = info->CreateChild("Amount")->CreateChild("Value");
    EXPECT_EQ(engine.Find("No_Main/Info/Amount/Value"), value);
    EXPECT_EQ(engine.Find("No_Main/Info/Nope"), nullptr);
    EXPECT_EQ(value->Path(), "No_Main/Info/Amount/Value");

    GameObject* b = root->CreateChild("B");
    GameObject* c = root->CreateChild("C");
    // The order was Info, B, C. Moving C to index 1 pushes B to 2.
    c->SetSiblingIndex(1);
    EXPECT_EQ(root->Child(0), info);
    EXPECT_EQ(root->Child(1), c);
    EXPECT_EQ(root->Child(2), b);
    // An index past the end is clamped to the last place, 2 among three children.
    c->SetSiblingIndex(99);
    EXPECT_EQ(c->GetSiblingIndex(), 2);

    b->SetParent(info);
    EXPECT_EQ(engine.Find("No_Main/Info/B"), b);
    // B now sits under Info, which is under this object, so the move would make it its own
    // ancestor. The request leaves the parent as it was.
    root->SetParent(b); // a cycle is refused
    EXPECT_EQ(root->Parent(), &engine.SceneRoot());
}

TEST_F(SceneTest, WorldPositionsFollowParentsAndPlaceUsesTopLeft) {
    GameObject* panel = engine.CreateObject("Panel");
    panel->Place(0, 0, 540, 960);
    GameObject* button = panel->CreateChild("Button");
    button->Place(20, 40, 100, 50);
    Rect r = button->WorldRect();
    EXPECT_FLOAT_EQ(r.x, 20);
    EXPECT_FLOAT_EQ(r.y, 40);
    EXPECT_FLOAT_EQ(r.w, 100);
    // The button's own size stays 100; the panel's scale doubles it to 200 in world terms.
    panel->localScale = {2, 2, 1};
    EXPECT_FLOAT_EQ(button->WorldRect().w, 200);
    // The panel is still scaled by 2, so the setter has to allow for the parent's transform for
    // the same world position to read back.
    button->SetWorldPosition({100, 100, 0});
    EXPECT_FLOAT_EQ(button->WorldPosition().x, 100);
    EXPECT_FLOAT_EQ(button->WorldPosition().y, 100);
}

// The builder adds cook before floor, yet floor wakes first. Nothing wakes while the builder runs;
// afterwards the finished tree wakes from the parent down, so an Awake can rely on the children
// being there.
TEST_F(SceneTest, PrefabsBuildWholeBeforeWaking) {
    Prefab prefab{"Floor", [](GameObject& o) {
                      o.CreateChild("Cook")->AddComponent<Probe>("cook");
                      o.AddComponent<Probe>("floor");
                  }};
    GameObject* parent = engine.CreateObject("Content");
    GameObject* copy = engine.Instantiate(prefab, parent);
    EXPECT_EQ(copy->name, "Floor(Clone)");
    EXPECT_EQ(log, (V{"floor.Awake", "floor.OnEnable", "cook.Awake", "cook.OnEnable"}));
}

// The second probe was awake and enabled before its object was hidden, so it is the present state
// that decides who is told, not whether a behaviour ever woke.
TEST_F(SceneTest, PauseAndQuitReachActiveBehaviours) {
    engine.CreateObject("A")->AddComponent<Probe>("a");
    GameObject* off = engine.CreateObject("Off");
    off->AddComponent<Probe>("off");
    off->SetActive(false);
    log.clear();
    engine.NotifyPause(true);
    engine.NotifyPause(false);
    engine.NotifyQuit();
    EXPECT_EQ(log, (V{"a.Pause", "a.Resume", "a.Quit"}));
}

TEST_F(SceneTest, SceneChangeKeepsOnlyPersistentObjects) {
    engine.RegisterScene("Loading", [](Engine& e, GameObject&) {
        e.CreateObject("Keep")->AddComponent<Probe>("keep");
        e.DontDestroyOnLoad(e.Find("Keep"));
        e.CreateObject("Drop")->AddComponent<Probe>("drop");
    });
    engine.RegisterScene("Game", [](Engine& e, GameObject&) { e.CreateObject("Main"); });
    engine.LoadScene("Loading");
    auto load = engine.LoadSceneAsync("Game");
    // Holds the load short of the switch. After 60 frames, one second of game time, progress rests
    // at 0.9 and the old scene is still whole.
    load->allowSceneActivation = false;
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0 / 60);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_NE(engine.Find("Drop"), nullptr);
    load->allowSceneActivation = true;
    // One frame after permission is given, the switch is complete: Drop is gone, Keep has been
    // carried over and the new scene's builder has made Main.
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(engine.ActiveSceneName(), "Game");
    EXPECT_EQ(engine.Find("Drop"), nullptr);
    EXPECT_NE(engine.Find("Keep"), nullptr);
    EXPECT_NE(engine.Find("Main"), nullptr);
}

} // namespace

namespace {

// What ActiveInHierarchy means, walked the slow way.
bool ActiveByWalking(const GameObject* o) {
    // Climbs to the root and gives up at the first ancestor that is switched off or destroyed. It
    // reads no stored hierarchy flag, so it can serve as an independent check of that flag.
    for (; o; o = o->Parent())
        if (!o->ActiveSelf() || o->IsDestroyed())
            return false;
    return true;
}

// Compares the stored flag with the walked answer for this object and everything below it. The
// path and the step's name go into the message, since one helper serves every step.
void ExpectFlagsAgree(const GameObject& o, const std::string& where) {
    EXPECT_EQ(o.ActiveInHierarchy(), ActiveByWalking(&o)) << o.Path() << " after " << where;
    for (std::size_t i = 0; i < o.ChildCount(); ++i)
        ExpectFlagsAgree(*o.Child(i), where);
}

// Plain components, not behaviours, so the lookup test can tell a search by Marker from one by
// Behaviour.
struct Marker : Component {};
struct Special : Marker {};

} // namespace

// The flag is kept, not walked for: every kind of change must leave it right all the way down.
TEST_F(SceneTest, ActivityInTheHierarchyStaysRightThroughEveryChange) {
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B", a);
    GameObject* c = engine.CreateObject("C", b);
    GameObject* other = engine.CreateObject("Other");
    auto check = [&](const std::string& where) { ExpectFlagsAgree(engine.SceneRoot(), where); };
    // The steps build on one another, so their order matters. For example, showing B while A is
    // hidden must leave B inactive in the hierarchy, and moving Other under A must switch off C
    // too, which had just become active under Other. Showing A then has to bring all of them back.
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"hiding the middle", [&] { b->SetActive(false); }},
        {"hiding the top too", [&] { a->SetActive(false); }},
        {"showing the middle under a hidden top", [&] { b->SetActive(true); }},
        {"moving the bottom to a shown parent", [&] { c->SetParent(other); }},
        {"a child made under a hidden parent", [&] { engine.CreateObject("D", a); }},
        {"moving a shown object under a hidden one", [&] { other->SetParent(a); }},
        {"showing the top", [&] { a->SetActive(true); }},
        {"a copy of a template",
         [&] {
             engine.Instantiate(Prefab{"T", [](GameObject& root) { root.CreateChild("Inside"); }, true}, b);
         }},
        {"a template copy made hidden",
         [&] {
             // The copy's own flag is off while its parent is shown, so Inside must be inactive
             // through its immediate parent.
             engine.Instantiate(Prefab{"H", [](GameObject& root) { root.CreateChild("Inside"); }, false}, b);
         }},
        {"destroying the middle", [&] { engine.Destroy(b); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        check(what);
    }
    // B may still be read here because Destroy leaves the memory in place until the flush. After
    // the flush the pointer must not be used.
    EXPECT_FALSE(b->ActiveInHierarchy()); // gone, though not yet freed
    engine.FlushDestroyed();
    check("the end of the frame");
}

TEST_F(SceneTest, ComponentsAreFoundByTheirOwnTypeAndByABaseClass) {
    GameObject* o = engine.CreateObject("O");
    auto* probe = o->AddComponent<Probe>("x");
    auto* special = o->AddComponent<Special>();
    EXPECT_EQ(o->GetComponent<Probe>(), probe);
    EXPECT_EQ(o->GetComponent<Behaviour>(), probe);
    EXPECT_EQ(o->GetComponent<Marker>(), special); // a derived type answers for its base
    EXPECT_EQ(o->GetComponent<Special>(), special);
    EXPECT_EQ(engine.CreateObject("Empty")->GetComponent<Probe>(), nullptr);
}
