#pragma once
// The executable's options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    std::string dataDir;
    std::string contentDir;
    std::optional<double> seconds;
    std::string scriptFile;
    std::string screenshotFile;
    std::string drawStatsFile;            // the window's drawing figures (WindowOptions::statsFile)
    std::optional<std::string> startTime; // "YYYY-MM-DD HH:MM:SS", local time
    std::string chromium;                 // the browser the checkout runs in; "" finds Chromium
    std::string exportSave;               // write the stored save to this file and stop
    std::string importSave;               // check this file and make it the stored save, then stop
    std::string recordFile;               // write the session as a script that replays it
    std::optional<std::uint32_t> seed;    // the random generator's seed (a recording keeps its own)
    bool fillCard = false;                // a replay types the sandbox's test card into card fields
    bool help = false;
};

// Parses argv; on a bad or unknown option returns nothing and sets error to a message naming it.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* UsageText();
// $XDG_DATA_HOME/kitchen-tower, else ~/.local/share/kitchen-tower.
std::string DefaultDataDir();
