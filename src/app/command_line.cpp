/*
 * Turns the program's arguments into one CommandLine value and supplies the usage text and the
 * default data folder. The parser walks the arguments once, left to right, and gives up at the
 * first bad one with a message in error. Rules that involve two or more options are checked after
 * the walk, so the order in which they were typed does not matter. For the text fields, an empty
 * string stands for an option that was not given.
 */
#include "app/command_line.h"

#include <cstdlib>

#include "platform/datetime.h"

// The list is kept by hand beside the branches of ParseCommandLine, so an option added there needs
// its lines here too. The adjacent literals join into one string, which is why each printed line
// carries its own \n.
const char* UsageText() {
    return "Usage: kitchen-tower [options]\n"
           "  --headless             run without a window on a virtual clock\n"
           "  --data-dir DIR         where the save and the log live\n"
           "                         (default $XDG_DATA_HOME/kitchen-tower or ~/.local/share/kitchen-tower)\n"
           "  --content DIR          the content folder (default: the one shipped with the game)\n"
           "  --seconds S            stop after S seconds of the game scene\n"
           "  --script FILE          drive the game with a script (tap, type, wait, away, print, shot, "
           "quit)\n"
           "  --screenshot FILE      write the last frame to a PNG\n"
           "  --draw-stats FILE      (window) keep in FILE what the window has drawn so far\n"
           "  --start-time \"YYYY-MM-DD HH:MM:SS\"\n"
           "                         the local wall-clock time at the game scene's first frame (headless)\n"
           "  --chromium PATH        the Chromium binary the checkout runs in (default: Debian's)\n"
           "  --export-save FILE     write the stored save to FILE (as JSON text) and stop\n"
           "  --import-save FILE     check FILE and make it the stored save, keeping the one it\n"
           "                         replaces as a backup, then stop; a bad file replaces nothing\n"
           "  --record FILE          write the session as a script that replays it to the same save\n"
           "  --seed N               the random generator's seed (default: drawn afresh)\n"
           "  --fill-card            a replayed recording types the sandbox's test card where the\n"
           "                         player typed card details (which are never recorded)\n"
           "  --help                 this text\n";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the result would be
    // "/kitchen-tower" at the root of the disk.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/kitchen-tower";
    const char* home = std::getenv("HOME");
    // With no usable HOME the path becomes relative to the working directory:
    // "./.local/share/kitchen-tower".
    return std::string(home && *home ? home : ".") + "/.local/share/kitchen-tower";
}

// Expects args without the program's name. A repeated option overwrites its earlier value, and
// error is left untouched on success.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like: "--script --headless" makes "--headless"
        // the script's name and leaves headless off.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            // Moving i here, through the captured reference, keeps the loop from reading the value
            // as an option. The name a still refers to the option itself, so later messages quote
            // the right one.
            out = args[++i];
            return true;
        };
        // A value that names a folder or a file cannot be empty.
        auto named = [&](std::string& out, const char* what) {
            if (!value(out))
                return false;
            if (out.empty()) {
                error = "option " + a + " needs a " + what + ", not an empty text";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option further along still ends in an error
            // instead of the help.
            cl.help = true;
        } else if (a == "--data-dir") {
            if (!named(cl.dataDir, "folder"))
                return std::nullopt;
        } else if (a == "--content") {
            if (!value(cl.contentDir))
                return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.scriptFile))
                return std::nullopt;
        } else if (a == "--record") {
            if (!named(cl.recordFile, "file"))
                return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v))
                return std::nullopt;
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // An empty text leaves end on its terminator, so it needs a test of its own. strtoull
            // also accepts a minus sign and wraps the number round, hence the look at the first
            // character. A number too big for it comes back as the largest value and fails the
            // range test, as 4294967296 does.
            if (v.empty() || *end != '\0' || v[0] == '-' || n > 0xFFFFFFFFull) {
                error = "option --seed needs a number from 0 to 4294967295, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.seed = static_cast<std::uint32_t>(n);
        } else if (a == "--fill-card") {
            cl.fillCard = true;
        } else if (a == "--chromium") {
            if (!value(cl.chromium))
                return std::nullopt;
        } else if (a == "--export-save" || a == "--import-save") {
            // Both options differ only in the field they fill, so the reference picks it once.
            std::string& file = a == "--export-save" ? cl.exportSave : cl.importSave;
            if (!named(file, "file"))
                return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(cl.screenshotFile))
                return std::nullopt;
        } else if (a == "--draw-stats") {
            if (!value(cl.drawStatsFile))
                return std::nullopt;
        } else if (a == "--seconds") {
            if (!value(v))
                return std::nullopt;
            char* end = nullptr;
            double s = std::strtod(v.c_str(), &end);
            // Written as !(s >= 0) so that "nan", which strtod accepts and which fails every
            // comparison, is refused along with negatives; "inf" falls to the upper limit.
            if (v.empty() || *end != '\0' || !(s >= 0) || s > 1e7) {
                error = "option --seconds needs a number of seconds, not \"" + v + "\"";
                return std::nullopt;
            }
            cl.seconds = s;
        } else if (a == "--start-time") {
            if (!value(v))
                return std::nullopt;
            // Only checks the form here; the text itself is stored and parsed again when the run
            // is set up.
            if (!platform::ParseDateTime(v)) {
                error = "option --start-time needs \"YYYY-MM-DD HH:MM:SS\", not \"" + v + "\"";
                return std::nullopt;
            }
            cl.startTime = v;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // Emptiness can serve as "not given" because named() has already refused an empty file name
    // for either option.
    if (!cl.exportSave.empty() && !cl.importSave.empty()) {
        error = "options --export-save and --import-save cannot be used together";
        return std::nullopt;
    }
    const bool transfer = !cl.exportSave.empty() || !cl.importSave.empty();
    if (transfer && !cl.recordFile.empty()) {
        error = "option --record records a game; --export-save and --import-save start none";
        return std::nullopt;
    }
    // The first test matters: with neither option given both names are empty, hence equal, and a
    // plain run would be refused.
    if (!cl.recordFile.empty() && cl.recordFile == cl.scriptFile) {
        error = "option --record would write over the script it plays";
        return std::nullopt;
    }
    // On the virtual clock an endless run races days ahead, and its save would then pay no time
    // away until the real clock caught up.
    if (cl.headless && !cl.help && !transfer && !cl.seconds && cl.scriptFile.empty()) {
        // Help and the save transfers are exempt because they end before any frame runs.
        // "--seconds 0" passes, since what counts is that the optional holds a value.
        error = "option --headless needs --seconds or --script, or the run would never end";
        return std::nullopt;
    }
    return cl;
}
