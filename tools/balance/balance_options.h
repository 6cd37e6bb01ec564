#pragma once
// The command line of kt-balance: which strategy plays, for how long, on which balance file, and
// where the results go.
#include <optional>
#include <string>
#include <vector>

enum class BalanceStrategy { Active, Greedy, Idle };

struct BalanceOptions {
    BalanceStrategy strategy = BalanceStrategy::Active;
    bool ads = false;          // adverts are watched whenever one is offered
    double hours = 1.0;        // game time played, away gaps included
    std::string contentDir;    // empty: the shipped content
    std::string outDir;        // empty: balance-<strategy>[-ads] in the current folder
    int seed = 1;              // the draws of new managers
    double sampleSeconds = 10; // one CSV row of the state this often
    double playMinutes = 3;    // idle: minutes in the game between two absences
    double awayMinutes = 20;   // idle: minutes away each time
    bool progress = true;      // a progress bar on a terminal
    std::string scriptOut;     // when set, the first scriptMinutes are written there as a game script
    double scriptMinutes = 15;
    bool help = false;
};

// The strategy's name as given on the command line: "active", "greedy", "idle".
const char* StrategyName(BalanceStrategy strategy);
// "active", "active-ads", "greedy", "idle", "idle-ads": names a run in file names and headings.
std::string RunName(const BalanceOptions& options);

// Reads the arguments (without the program name); empty with a message naming the option when
// one is unknown, lacks its value or has a value out of range.
std::optional<BalanceOptions> ParseBalanceOptions(const std::vector<std::string>& args, std::string& error);
const char* BalanceUsage();
