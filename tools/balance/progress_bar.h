#pragma once
// A one-line progress bar on standard error, redrawn in place; silent unless standard error is a
// terminal, so logs and pipes get no control characters.
#include <chrono>
#include <string>

class ProgressBar {
public:
    // enabled: wanted by the caller; it shows only on a terminal all the same.
    ProgressBar(bool enabled, std::string label);
    // Redraws at most ten times a second; fraction from 0 to 1.
    void Show(double fraction);
    // Ends the line.
    void Done();

    // The bar's text for a share done after that many seconds: "[#####-----]  50% 3.1 s".
    static std::string Line(double fraction, double seconds, int width = 30);

private:
    bool shown;
    std::string label;
    std::chrono::steady_clock::time_point start, last;
    bool drawn = false;
};
