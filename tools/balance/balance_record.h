#pragma once
// What a balance run saw: a row of the game's state every few seconds and at every purchase, and
// the moments of its milestones (first cash, each floor, each barrier reached, started and
// removed, the first skill). Written out as a CSV and a markdown table.
#include <iosfwd>
#include <string>
#include <vector>

struct BalanceRow {
    double time = 0;     // seconds of game time since the first frame (away time included)
    std::string event;   // "sample", or what was bought: "floor", "upgrade", "manager", "barrier", "boost"
    std::string station; // what the purchase was for ("Floor 2", "Elevator", ...); empty for samples
    int level = 0;       // the station's level after an upgrade, the floor count after a floor
    double price = 0;    // cash paid (diamonds for a boost)
    double cash = 0;
    int diamonds = 0;
    double awayRate = 0; // what the building earns per second while away
    int floors = 0;
    int elevatorLevel = 0;
    int restaurantLevel = 0;
    std::vector<int> kitchenLevels; // floor 1 first
};

struct BalanceMilestone {
    std::string name;
    double time = 0;
};

struct BalanceWait {
    double from = 0, to = 0; // the purchase before and the one after (or the end of the window)
    double Length() const { return to - from; }
};

struct BalanceRecord {
    std::string runName; // "active", "idle-ads", ...
    double seconds = 0;  // game time the run lasted
    int maxFloor = 0;    // floor columns of the CSV
    int adverts = 0;     // adverts watched
    std::vector<BalanceRow> rows;
    std::vector<BalanceMilestone> milestones; // in the order they happened

    bool IsPurchase(const BalanceRow& row) const { return row.event != "sample"; }
    // The first milestone of that name; null when it never happened.
    const BalanceMilestone* Find(const std::string& name) const;
    // The longest stretch without a purchase within [0, until]: between two purchases, or from
    // the last one to until. From the start to the first purchase does not count (the game opens
    // with a purchase to make). Zero length when nothing was bought.
    BalanceWait LongestWait(double until) const;
    // Every wait between two purchases up to until, in time order (the plot of waits).
    std::vector<BalanceWait> Waits(double until) const;
};

// "m:ss" below an hour, "h:mm:ss" from an hour on; negative times do not occur.
std::string FormatClock(double seconds);

// One header line, then one line per row: time_s,event,station,level,price,cash,diamonds,
// away_rate,floors,elevator_level,restaurant_level,floor_1..floor_<maxFloor> (empty past the
// floors built).
void WriteTimelineCsv(const BalanceRecord& record, std::ostream& out);
// A heading, the milestone table (| Milestone | Time |) and the summary lines under it.
std::string MilestoneMarkdown(const BalanceRecord& record);
