/*
 * Splits a payout into coins that each carry a share and pay it on landing, so the balance rises
 * coin by coin. Pool checks the sum, then either pays it whole under reduced motion or starts
 * Spawning, which releases the coins at intervals. The builder supplies the point they burst from
 * and the layer they fly in.
 */
#include "economy/coin_item_pool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "economy/coin_item.h"
#include "economy/game_manager.h"
#include "foundation/object_pool.h"
#include "foundation/random_center.h"
#include "foundation/round_half_even.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "shell/reduced_motion_setting.h"
#include "shell/sound_manager.h"

using platform::Vec3;

// The last coin takes the remainder, so the shares add up to the sum. 10 over 4 coins gives 2, 2,
// 2 and 4, as 2.5 rounds to even; 3 over 5 gives 1, 1, 1, 0 and 0.
double CoinItemPool::CoinShare(double cash, int count, int index, double paidSoFar) {
    const double left = cash - paidSoFar;
    if (index >= count - 1)
        return left;
    // An even share, but never more than is left: with shares rounded up the last coins would
    // otherwise have to take money back.
    return std::min(RoundHalfEven(cash / count), left);
}

void CoinItemPool::Pool(platform::GameObject* target, double cash) {
    // Written as a negation so that NaN is refused too. Zero returns silently; other refused
    // values are logged.
    if (!(cash > 0) || !std::isfinite(cash)) {
        if (cash != 0)
            platform::LogLine(platform::LogLevel::Warning,
                              "CoinItemPool: refused a payout of " + std::to_string(cash));
        return;
    }
    if (ReducedMotionSetting::Active()) {
        // The whole sum at once, as the coins would have brought it, and no coin flies.
        if (GameManager* gm = GameManager::Instance())
            gm->SetCash(cash);
        if (SoundManager* sound = SoundManager::Instance())
            sound->Play("Cash");
        return;
    }
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play("Collect");
    StartCoroutine(Spawning(platform::ObjectRef(target), cash));
}

// Parameters are taken by value because the coroutine outlives the call that started it.
platform::Task CoinItemPool::Spawning(platform::ObjectRef target, double cash) {
    // At least one coin, or the payout would be lost.
    const int count = std::max(1, itemCount);
    double paid = 0;
    RandomCenter& random = RandomCenter::Instance();
    for (int i = 0; i < count; ++i) {
        // Read again for each coin, since things may move during the waits.
        const Vec3 at = gameObject().WorldPosition();
        const float x = random.GetFloatRange(at.x - randomRadius, at.x + randomRadius);
        const float y = random.GetFloatRange(at.y - randomRadius, at.y + randomRadius);
        platform::GameObject* parent = coinParent ? coinParent : &gameObject();
        // Coins fly over whatever has been opened on the canvas since.
        if (coinParent)
            coinParent->SetAsLastSibling();
        platform::GameObject* coin = ObjectPool::Spawn(coinPrefab, at, 0, parent);
        coin->localScale = {1, 1, 1};
        auto* item = coin->GetComponent<CoinItem>();
        const double share = CoinShare(cash, count, i, paid);
        paid += share;
        // If the target is gone, the coin flies back to the pool's own position and still pays.
        const Vec3 end = target ? target->WorldPosition() : at;
        // The scattered point is the first node, so coins spread out before heading for the
        // target.
        if (item)
            item->Init({Vec3{x, y, 0}, end}, share);
        if (i + 1 < count)
            co_await platform::WaitForSeconds{spawnDeltaTime};
    }
}

platform::Prefab CoinItemPool::MakeCoinPrefab() {
    platform::Prefab prefab;
    prefab.name = "CoinItem";
    prefab.build = [](platform::GameObject& root) {
        root.size = {38, 38};
        auto* image = root.AddComponent<platform::Image>();
        image->sprite = "coin";
        // Keeps flying coins from catching taps meant for what lies beneath.
        image->raycastTarget = false;
        root.AddComponent<CoinItem>();
    };
    return prefab;
}

CoinItemPool* BuildCoinItemPool(platform::GameObject& canvas) {
    platform::GameObject* pool = canvas.CreateChild("CoinPool");
    pool->size = {0, 0};
    // The canvas centre measured from its pivot: with pivot 0 and width 540 x is 270, with pivot
    // 0.5 it is 0.
    pool->localPosition = {canvas.size.x * (0.5f - canvas.pivot.x), canvas.size.y * (0.5f - canvas.pivot.y),
                           0};
    // A layer apart from the pool, so Spawning can raise the coins without reordering the pool
    // object.
    platform::GameObject* layer = canvas.CreateChild("Coins");
    layer->pivot = {0, 0};
    layer->Place(0, 0, canvas.size.x, canvas.size.y);
    auto* p = pool->AddComponent<CoinItemPool>();
    p->coinParent = layer;
    p->coinPrefab = CoinItemPool::MakeCoinPrefab();
    return p;
}
