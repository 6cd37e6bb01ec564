#pragma once
// Pays a lump sum into the balance through a stream of flying coins: each coin appears near the
// pool, flies to a target (usually the cash label) and adds its share when it lands.
#include <string>

#include "platform/behaviour.h"
#include "platform/game_object.h"

class CoinItemPool : public platform::Behaviour {
public:
    int itemCount = 10;                         // coins per payout
    float randomRadius = 70.0f;                 // spread of the first turn around the pool, pixels
    float spawnDeltaTime = 0.06f;               // seconds between two coins
    platform::GameObject* coinParent = nullptr; // container of the coins in flight
    platform::Prefab coinPrefab;

    // Pays `cash` through itemCount coins that end at `target`. Each coin carries an even share
    // rounded to a whole number and the last one what is left, so the whole sum arrives. Several
    // payouts may run at once. With reduced motion on (ReducedMotionSetting) no coin flies: the
    // whole sum goes into the balance at once.
    void Pool(platform::GameObject* target, double cash);

    // The share of coin `index` (0-based) of a payout of cash through count coins, given what
    // the coins before it have paid.
    static double CoinShare(double cash, int count, int index, double paidSoFar);

    // The coin template: a coin picture with a CoinItem.
    static platform::Prefab MakeCoinPrefab();

private:
    platform::Task Spawning(platform::ObjectRef target, double cash);
};

// The pool and its coin layer on the main screen's canvas, centred on the screen; coins fly over
// everything else on it.
CoinItemPool* BuildCoinItemPool(platform::GameObject& canvas);
