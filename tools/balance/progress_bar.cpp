/*
 * Draws the bar by rewriting one terminal line, at most every 100 ms except for the first drawing
 * and the finished one. Line builds the text without touching any state, and Done must follow the
 * last Show to move off the line.
 */
#include "balance/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

ProgressBar::ProgressBar(bool enabled, std::string what)
    : shown(enabled && isatty(STDERR_FILENO) == 1), label(std::move(what)),
      start(std::chrono::steady_clock::now()), last(start) {}

std::string ProgressBar::Line(double fraction, double seconds, int width) {
    // Outside 0 to 1 one of the two character counts would go negative and become a huge size_t.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int full = static_cast<int>(std::lround(fraction * width));
    std::string bar = "[" + std::string(static_cast<std::size_t>(full), '#') +
                      std::string(static_cast<std::size_t>(width - full), '-') + "]";
    char tail[64];
    // The percentage is cut, not rounded: 0.999 shows 99%, so 100% means done.
    std::snprintf(tail, sizeof tail, " %3d%% %.1f s", static_cast<int>(fraction * 100), seconds);
    return bar + tail;
}

void ProgressBar::Show(double fraction) {
    if (!shown)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn && fraction < 1.0 && now - last < std::chrono::milliseconds(100))
        return;
    last = now;
    drawn = true;
    const double seconds = std::chrono::duration<double>(now - start).count();
    std::fprintf(stderr, "\r%s %s", label.c_str(), Line(fraction, seconds).c_str());
    std::fflush(stderr);
}

void ProgressBar::Done() {
    if (shown && drawn)
        std::fprintf(stderr, "\n");
    drawn = false;
}
