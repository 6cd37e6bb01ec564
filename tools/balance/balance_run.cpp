/*
 * Plays the game frame by frame up to the hours asked, letting the tracker record each frame
 * before the player acts on it. When the player returns a time away, that time is passed in one
 * step, with a sample on either side of it.
 */
#include "balance/balance_run.h"

#include "balance/balance_game.h"
#include "balance/balance_player.h"
#include "balance/balance_tracker.h"

BalanceRecord RunBalance(const BalanceOptions& options, const std::function<void(double)>& progress) {
    BalanceGame game(options.contentDir, options.seed);
    game.Start();
    BalanceTracker tracker(game, options.sampleSeconds);
    BalancePlayer player(game, tracker, options);
    const double end = options.hours * 3600.0;
    // Progress is told about every ten seconds of game time.
    double nextTold = 0;
    // Half a frame of slack keeps rounding in the clock from adding one frame too many.
    while (game.Now() < end - BalanceGame::kFrame / 2) {
        game.RunFrame();
        tracker.AfterFrame();
        if (const double away = player.AfterFrame(end); away > 0) {
            tracker.Sample();
            game.Away(away);
            game.RunFrame();
            tracker.AfterFrame();
            tracker.Sample();
        }
        if (progress && game.Now() >= nextTold) {
            progress(game.Now() / end);
            nextTold = game.Now() + 10;
        }
    }
    tracker.Sample();
    if (progress)
        progress(1.0);
    BalanceRecord record = std::move(tracker.Record());
    record.adverts = game.AdvertsShown();
    record.runName = RunName(options);
    return record;
}
