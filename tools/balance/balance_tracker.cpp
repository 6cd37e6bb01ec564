/*
 * Finds purchases and milestones by comparing snapshots of the game, since it is not told what a
 * tap bought. Each frame or tap takes a new snapshot, compares it with the last one, adds rows and
 * milestones to the record, and then makes it the last. Cash is followed separately: rises seen
 * after a frame feed a sliding window from which the income rate is worked out. Both comparisons
 * must come before the snapshot is replaced, or the change is lost.
 */
#include "balance/balance_tracker.h"

#include <algorithm>
#include <cmath>

#include "balance/balance_game.h"
#include "economy/elevator_controller.h"
#include "economy/game_manager.h"
#include "economy/kitchen_controller.h"
#include "economy/restaurant_controller.h"
#include "state/database.h"

BalanceTracker::BalanceTracker(BalanceGame& g, double sample) : game(g), sampleSeconds(sample) {
    record.maxFloor = game.Config().kitchen.maxFloor;
    // The starting state is the baseline, so floors already built at the start get no row or
    // milestone.
    last = Take();
    lastCash = game.Game().database->cash;
    NoteMilestones(last);
}

BalanceTracker::Snapshot BalanceTracker::Take() const {
    const Restaurant& r = game.Game().database->Current();
    Snapshot s;
    s.floors = static_cast<int>(r.kitchen.size());
    for (const KitchenData& k : r.kitchen)
        s.kitchenLevels.push_back(k.level);
    s.elevatorLevel = r.elevator.level;
    s.restaurantLevel = r.restaurant.level;
    s.kitchenHires = r.kitchenRecruitment;
    s.elevatorHires = r.elevatorRecruitment;
    s.restaurantHires = r.restaurantRecruitment;
    s.barrierState = static_cast<int>(r.barrier.state);
    s.nextBarrierFloor = r.barrier.nextBarrierFloor;
    s.boostRemaining = r.boost.boostRemaining;
    return s;
}

BalanceRow BalanceTracker::Row(const char* event) const {
    const Database& db = *game.Game().database;
    const Restaurant& r = db.Current();
    BalanceRow row;
    row.time = game.Now();
    row.event = event;
    row.cash = db.cash;
    row.diamonds = db.diamond;
    row.awayRate = r.idleCash;
    row.floors = static_cast<int>(r.kitchen.size());
    row.elevatorLevel = r.elevator.level;
    row.restaurantLevel = r.restaurant.level;
    for (const KitchenData& k : r.kitchen)
        row.kitchenLevels.push_back(k.level);
    return row;
}

void BalanceTracker::Sample() {
    record.rows.push_back(Row("sample"));
    record.seconds = std::max(record.seconds, game.Now());
}

void BalanceTracker::Milestone(std::string name) {
    record.milestones.push_back({std::move(name), game.Now()});
}

double BalanceTracker::IncomeRate() const {
    // With points (100 s, 500) and (160 s, 1700) and a total of 1700, the rate is 1200 / 60 = 20 a
    // second. A single point has no span, so the rate is 0.
    if (earned.size() < 2)
        return 0;
    const double span = earned.back().first - earned.front().first;
    return span > 0 ? (earnedTotal - earned.front().second) / std::max(span, 1.0) : 0;
}

void BalanceTracker::AfterFrame() {
    const double now = game.Now();
    const double cash = game.Game().database->cash;
    // Cash only grows between taps by what the building (or a reward) pays.
    if (cash > lastCash) {
        earnedTotal += cash - lastCash;
        if (!firstCash) {
            firstCash = true;
            Milestone("First cash");
        }
    }
    lastCash = cash;
    // Points are at least a second apart, so 61 of them enclose 60 seconds. After a long time away
    // the age test drops all but the new point, and the rate is 0 until the next one.
    if (earned.empty() || now - earned.back().first >= 1.0) {
        earned.emplace_back(now, earnedTotal);
        while (earned.size() > 61 || (earned.size() > 1 && now - earned.front().first > 60.5))
            earned.pop_front();
    }
    // A free hire ends with its advert, a frame after the tap.
    const Snapshot seen = Take();
    // AfterTap notes what a tap paid for and moves last on, so whatever is still new here is
    // written with price 0.
    NotePurchases(seen, 0, 0);
    NoteMilestones(seen);
    last = seen;
    if (now >= nextSample) {
        Sample();
        // Samples are scheduled on multiples of sampleSeconds: with 5, a sample at 12.3 sets the
        // next to 15. Ticks passed over by time away are not made up. The 1e-9 lets a quotient
        // such as 2.9999999999 count as 3, so a tick just taken is not scheduled again.
        nextSample = std::floor(now / sampleSeconds + 1e-9) * sampleSeconds + sampleSeconds;
    }
    record.seconds = std::max(record.seconds, now);
}

void BalanceTracker::AfterTap(double cashBefore, int diamondsBefore) {
    const Database& db = *game.Game().database;
    const Snapshot now = Take();
    NotePurchases(now, std::max(0.0, cashBefore - db.cash), std::max(0, diamondsBefore - db.diamond));
    NoteMilestones(now);
    last = now;
    // Income is counted from what is left after paying: from 100 cash, 80 spent and 5 earned in
    // the next frame give 25, which is a rise from 20 but would look like a fall from 100.
    lastCash = db.cash;
}

void BalanceTracker::NotePurchases(const Snapshot& now, double cashPaid, int diamondsPaid) {
    // One tap buys one thing; should it ever buy two, the price goes with the first.
    auto add = [&](const char* event, std::string station, int level, double price) {
        // The row shows the game after the purchase, so its cash is what remained.
        BalanceRow row = Row(event);
        row.station = std::move(station);
        row.level = level;
        row.price = price;
        record.rows.push_back(std::move(row));
        cashPaid = 0;
    };
    for (int f = last.floors; f < now.floors; ++f)
        add("floor", "Floor " + std::to_string(f + 1), f + 1, cashPaid);
    // Only floors in both snapshots are compared, so the first level of a new floor is not taken
    // for an upgrade.
    for (std::size_t i = 0; i < now.kitchenLevels.size() && i < last.kitchenLevels.size(); ++i)
        if (now.kitchenLevels[i] > last.kitchenLevels[i])
            add("upgrade", "Floor " + std::to_string(i + 1), now.kitchenLevels[i], cashPaid);
    if (now.elevatorLevel > last.elevatorLevel)
        add("upgrade", "Elevator", now.elevatorLevel, cashPaid);
    if (now.restaurantLevel > last.restaurantLevel)
        add("upgrade", "Restaurant", now.restaurantLevel, cashPaid);
    if (now.kitchenHires > last.kitchenHires)
        add("manager", "Kitchen", now.kitchenHires, cashPaid);
    if (now.elevatorHires > last.elevatorHires)
        add("manager", "Elevator", now.elevatorHires, cashPaid);
    if (now.restaurantHires > last.restaurantHires)
        add("manager", "Restaurant", now.restaurantHires, cashPaid);
    if (last.barrierState == static_cast<int>(BarrierState::Locked) &&
        now.barrierState == static_cast<int>(BarrierState::Process))
        add("barrier", "Barrier " + std::to_string(now.nextBarrierFloor / game.Config().kitchen.barrierStep),
            now.nextBarrierFloor, cashPaid);
    if (now.boostRemaining > last.boostRemaining)
        add("boost", "Income boost", now.boostRemaining, diamondsPaid);
}

void BalanceTracker::NoteMilestones(const Snapshot& now) {
    const Configuration& c = game.Config();
    GameManager& gm = game.Game();
    for (int f = last.floors; f < now.floors; ++f)
        Milestone("Floor " + std::to_string(f + 1));
    // The barrier of number n stands under floor n × step; it is reached when that floor is the
    // last one built, started when its removal is paid, removed when the removal is done.
    const int step = std::max(1, c.kitchen.barrierStep);
    // With a step of 5, a next barrier floor of 10 is barrier 2.
    const int n = now.nextBarrierFloor / step;
    const auto state = static_cast<BarrierState>(now.barrierState);
    if (now.floors < c.kitchen.maxFloor && now.floors == now.nextBarrierFloor && n > barrierReached &&
        state != BarrierState::Unlocked) {
        // The condition can hold for many frames; raising the number noted writes the milestone
        // once.
        barrierReached = n;
        Milestone("Barrier " + std::to_string(n) + " reached");
    }
    if (state == BarrierState::Process && n > barrierStarted) {
        barrierStarted = n;
        Milestone("Barrier " + std::to_string(n) + " started");
    }
    // Done, the next barrier is the one counted: the one removed is a step lower.
    if (state == BarrierState::Unlocked && n - 1 > barrierRemoved) {
        // With n at 3 and the state Unlocked, barrier 2 was removed; with n at 1 nothing is
        // written, as 0 is not above 0.
        barrierRemoved = n - 1;
        Milestone("Barrier " + std::to_string(n - 1) + " removed");
    }
    if (!firstSkill)
        for (const ManagerProfile& p : gm.database->Current().profile)
            if (p.assign && p.state == ManagerState::Boosting) {
                firstSkill = true;
                Milestone("First skill");
                break;
            }
    if (!awayIncome && gm.database->Current().idleCash > 0) {
        awayIncome = true;
        Milestone("Away income");
    }
}
