#pragma once
// The three players of the balance runs. All tap what a player would tap, by the buttons' scene
// paths, every few seconds of game time:
//   active  taps every station without a manager, starts ready skills, and buys in this order:
//           the way past a removed barrier, the next manager (floor 1, elevator, restaurant, then
//           the other floors), the next floor or the barrier's removal, then single levels of the
//           cheapest upgrade of the station that holds the cash flow back (the floors' cooks, the
//           elevator or the waiters, whichever moves the least) while the cash is not being saved
//           for a manager, floor or removal that is less than two minutes of income away;
//   greedy  the same taps without skills (but for the one the pointing hand shows), buying the cheapest
//   upgrade of any station whenever it is
//           affordable, hiring whenever a manager is, and keeping cash back only for the next floor
//           (or the barrier's removal) once it is less than 30 s of income away;
//   idle    the same taps and purchases without upgrades and skills, playing a few minutes and
//           then away for a while, over and over.
// With adverts, an advert is watched whenever one is offered: to shorten a running removal, to hire
// a manager the cash does not reach, and for free diamonds; the diamonds buy income boosts.
#include "balance/balance_options.h"

#include <memory>
#include <string>

#include "balance/script_recorder.h"

class BalanceGame;
class BalanceTracker;

class BalancePlayer {
public:
    // Seconds between two looks at the game.
    static constexpr double kActSeconds = 2.0;
    // Cash is kept for a goal this many seconds of income away.
    static constexpr double kSaveSeconds = 120.0;
    // The greedy player keeps cash only for a floor this close.
    static constexpr double kGreedySaveSeconds = 30.0;

    BalancePlayer(BalanceGame& game, BalanceTracker& tracker, const BalanceOptions& options);

    // Called after every frame; acts when its moment has come. Returns the seconds the player goes
    // away for now (0: stays).
    double AfterFrame(double end);

private:
    void Act();
    void Tidy();
    void TapStations();
    void StartSkills();
    void FollowTheHand();
    bool Adverts();
    bool BuyOne();
    bool BuyUpgrade(double reserve);
    double Reserve() const;
    bool Tap(const std::string& path);

    // The first minutes written as a game script (when asked for), and closed at their end.
    void CloseScript();
    std::unique_ptr<ScriptRecorder> recorder;
    bool scriptClosed = false;

    BalanceGame& game;
    BalanceTracker& tracker;
    BalanceOptions options;
    double nextAct = 0;
    double nextAway = 0;
    bool advertSeen = false; // on the screen at the last look
};
