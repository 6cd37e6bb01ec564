// Scene singletons, self-registering services and the pool of spare objects.
#include <gtest/gtest.h>

#include "foundation/instance_mono_base.h"
#include "foundation/object_pool.h"
#include "foundation/singleton.h"
#include "platform/engine.h"

using namespace platform;

namespace {

// Covers three ways of sharing objects in a scene: a component created on first request, a service
// that registers itself when added, and a pool that hands despawned objects out again. Each test
// gets its own engine and works through the static entry points. Objects move from Spawn to
// Despawn and back through queues kept by name, so a prefab and its spares are linked by that
// name.
struct Counter : Singleton<Counter> {
    int value = 0;
};

// The counter shows that _Awake has run exactly once by the time AddComponent returns.
struct Service : InstanceMonoBase<Service> {
    int awakened = 0;
    void _Awake() override { ++awakened; }
};

class PoolTest : public ::testing::Test {
protected:
    // Declared before the engine, which is built from it and must be destroyed first.
    VirtualClock clock;
    Engine engine{clock};
    Prefab coin{"Coin", [](GameObject& o) { o.CreateChild("Face"); }};
};

TEST_F(PoolTest, SingletonMakesAnObjectNamedAfterTheClassOnceAndAgainAfterItDies) {
    Counter* a = Counter::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->gameObject().name, "Counter");
    EXPECT_EQ(Counter::Instance(), a);
    engine.Destroy(&a->gameObject());
    // A frame runs after Destroy so that the removal has taken effect before Instance is asked
    // again.
    engine.RunFrame(0.016);
    Counter* b = Counter::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 0);
    EXPECT_EQ(engine.Find("Counter"), &b->gameObject());
}

TEST_F(PoolTest, SingletonFindsAnExistingActiveComponentFirst) {
    Counter* placed = engine.CreateObject("Placed")->AddComponent<Counter>();
    EXPECT_EQ(Counter::Instance(), placed);
}

TEST_F(PoolTest, InstanceMonoBaseRegistersOutlivesTheSceneAndASecondTakesOver) {
    engine.RegisterScene("Other", [](Engine&, GameObject&) {});
    GameObject* ui = engine.CreateObject("UI");
    ui->CreateChild("Screen")->AddComponent<Service>(); // inside a canvas: stays with its scene
    Service* first = engine.CreateObject("Deposit")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance, first);
    EXPECT_EQ(first->awakened, 1);
    engine.LoadScene("Other");
    EXPECT_EQ(engine.Find("Deposit"), &first->gameObject());
    EXPECT_EQ(engine.Find("UI"), nullptr);
    // The newcomer takes over Instance, but the first service's object is left alive, as the last
    // check confirms.
    Service* second = engine.CreateObject("Again")->AddComponent<Service>();
    EXPECT_EQ(Service::Instance, second);
    EXPECT_FALSE(first->gameObject().IsDestroyed());
}

TEST_F(PoolTest, SpawnReusesInFirstInFirstOutOrderUnderTheTemplateName) {
    GameObject* a = ObjectPool::Spawn(coin, {10, 20, 0}, 0);
    GameObject* b = ObjectPool::Spawn(coin, {0, 0, 0}, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Coin");
    EXPECT_EQ(b->name, "Coin");
    EXPECT_FLOAT_EQ(a->WorldPosition().y, 20);
    // The order of these two calls sets the order of reuse: a was returned first, so it is handed
    // out first.
    ObjectPool::Despawn(a);
    ObjectPool::Despawn(b);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(ObjectPool::Spawn(coin, {5, 5, 0}, 0), a);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_EQ(ObjectPool::Spawn(coin, {5, 5, 0}, 0), b);
}

// The stray was not built from the prefab; sharing the name "Coin" is enough for Spawn to hand it
// out.
TEST_F(PoolTest, DespawnOfAnUnknownNameMakesItsQueue) {
    GameObject* stray = engine.CreateObject("Coin");
    ObjectPool::Despawn(stray);
    EXPECT_EQ(ObjectPool::Spawn(coin, {}, 0), stray);
}

TEST_F(PoolTest, PrespawnFillsOnlyAFreshQueue) {
    ObjectPool::Prespawn(coin, 3);
    auto& pools = ObjectPool::Instance()->pools;
    ASSERT_EQ(pools["Coin"].size(), 3u);
    EXPECT_FALSE(pools["Coin"].front()->ActiveSelf());
    // The second call finds the queue already there and adds nothing, so the size stays 3 instead
    // of growing to 6.
    ObjectPool::Prespawn(coin, 3);
    EXPECT_EQ(pools["Coin"].size(), 3u);

    Prefab label{"Label", nullptr};
    // Spawning from a name not seen before leaves an empty queue behind, which is enough to turn
    // the next Prespawn into a no-op.
    ObjectPool::Spawn(label, {}, 0);
    ObjectPool::Prespawn(label, 2); // the queue exists (empty): nothing added
    EXPECT_EQ(pools["Label"].size(), 0u);
}

// The coin is spawned under Holder, and Holder is destroyed while the coin waits in the pool. The
// next Spawn must still return a live, active object, so a queued pointer cannot be handed out
// unchecked.
TEST_F(PoolTest, SpareDestroyedWithItsSceneIsNotHandedOut) {
    GameObject* a = ObjectPool::Spawn(coin, {}, 0, engine.CreateObject("Holder"));
    ObjectPool::Despawn(a);
    engine.Destroy(engine.Find("Holder"));
    engine.RunFrame(0.016);
    GameObject* fresh = ObjectPool::Spawn(coin, {}, 0);
    EXPECT_FALSE(fresh->IsDestroyed());
    EXPECT_TRUE(fresh->ActiveSelf());
}

} // namespace
