#pragma once
// Watches the game after every frame and after every tap: samples its state into the record,
// notes each purchase from what changed (a floor more, a level up, a manager hired, a removal
// started, a boost bought) with the cash or diamonds it took, and the moments of the milestones.
// It only reads the game.
#include <deque>
#include <vector>

#include "balance/balance_record.h"

class BalanceGame;

class BalanceTracker {
public:
    BalanceTracker(BalanceGame& game, double sampleSeconds);

    // After a frame (or time away): income, purchases, milestones, and a sample when one is due.
    void AfterFrame();
    // Straight after a tap: what it bought, paid from the cash (or diamonds) held before it.
    void AfterTap(double cashBefore, int diamondsBefore);
    // A sample row now, whatever the schedule.
    void Sample();

    // Cash earned per second over the last minute of game time (deliveries and rewards).
    double IncomeRate() const;

    BalanceRecord& Record() { return record; }

private:
    struct Snapshot {
        int floors = 0;
        int elevatorLevel = 0;
        int restaurantLevel = 0;
        std::vector<int> kitchenLevels;
        int kitchenHires = 0, elevatorHires = 0, restaurantHires = 0;
        int barrierState = 0;
        int nextBarrierFloor = 0;
        int boostRemaining = 0;
    };
    Snapshot Take() const;
    BalanceRow Row(const char* event) const;
    void NotePurchases(const Snapshot& now, double cashPaid, int diamondsPaid);
    void NoteMilestones(const Snapshot& now);
    void Milestone(std::string name);

    BalanceGame& game;
    BalanceRecord record;
    double sampleSeconds;
    double nextSample = 0;
    Snapshot last;
    double lastCash = 0;
    // Cash earned, summed, at the start of each second of game time (the last minute of them).
    std::deque<std::pair<double, double>> earned;
    double earnedTotal = 0;
    bool firstCash = false, firstSkill = false, awayIncome = false;
    int barrierReached = 0; // barriers whose milestones are written, by number
    int barrierStarted = 0;
    int barrierRemoved = 0;
};
