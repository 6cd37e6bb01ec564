/*
 * Acts on the game first and writes the script lines afterwards, so the file holds only scrolls
 * and taps that took effect. The waits between them share one clock, framesWritten, which Finish
 * brings up to the end before the closing lines.
 */
#include "balance/script_recorder.h"

#include <cmath>
#include <cstdio>

#include "balance/balance_game.h"

namespace {
const std::string kBuilding = "UI/Building/Viewport/Content/";
const std::string kView = "UI/Building/Viewport";
} // namespace

ScriptRecorder::ScriptRecorder(const std::string& path, double seconds, const std::string& heading)
    : out(path), until(seconds) {
    out << heading;
}

void ScriptRecorder::WaitUntil(double now) {
    // Whole frames are counted from the start of the run, so rounding does not add up over many
    // waits.
    const long frame = std::lround(now / BalanceGame::kFrame);
    if (frame <= framesWritten)
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%.6f",
                  static_cast<double>(frame - framesWritten) * BalanceGame::kFrame);
    std::string wait = text;
    // "2.500000" becomes "2.5", and "3.000000" becomes "3." and then "3" below.
    while (!wait.empty() && wait.back() == '0')
        wait.pop_back();
    if (!wait.empty() && wait.back() == '.')
        wait.pop_back();
    out << "wait " << wait << '\n';
    framesWritten = frame;
}

bool ScriptRecorder::Tap(BalanceGame& game, const std::string& path) {
    if (!game.Tappable(path))
        return false;
    float scrolled = 0;
    if (path.rfind(kBuilding, 0) == 0)
        scrolled = game.ScrollIntoView(path);
    std::string why;
    const bool tapped = game.TapAsPlayer(path, &why);
    // A scroll has moved the view even when the tap then fails, so it is written either way to
    // keep later taps in place.
    if (scrolled != 0 || tapped)
        WaitUntil(game.Now());
    if (scrolled != 0)
        out << "scroll " << kView << ' ' << scrolled << '\n';
    if (!tapped) {
        std::fprintf(stderr, "kt-balance: the script cannot tap %s as a player: %s\n", path.c_str(),
                     why.c_str());
        return false;
    }
    out << "tap " << path << '\n';
    return true;
}

void ScriptRecorder::Finish(BalanceGame& game, const std::string& closing) {
    WaitUntil(std::min(game.Now(), until));
    out << closing;
    out.flush();
}
