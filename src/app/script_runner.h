#pragma once
// Drives the game from a script as a player would, one command a line:
//   tap PATH        click the button at PATH where a player would: at the centre of the part
//                   of it that shows, which must show that button on top
//   scroll PATH DY  scroll the scroll view at PATH by DY pixels (positive: further down)
//   type PATH TEXT  type TEXT into the input field at PATH
//   wait S          run S seconds of frames
//   away S          pause notice, the wall clock moves S seconds, resume notice
//   print PATH      write the text of the label at PATH to stdout, on one line
//   expect-visible PATH   an error unless the object at PATH is shown
//   expect-hidden PATH    an error unless the object at PATH is there and not shown
//   wait-for PATH S run frames until the object at PATH is shown, an error after S seconds
//   repeat N [until PATH] ... end
//                   run the lines up to the matching end N times; with until, stop as soon as
//                   the object at PATH is shown (looked at before each pass), and it is an error
//                   when it still is not after N passes
//   shot FILE       render the current frame to a PNG
//   quit            quit notice, then stop
//   web-click SEL   click the element matching the CSS selector in the open checkout page, once
//                   it has loaded, and wait for the next page (real time, at most 10 s each)
//   web-type TEXT   type TEXT into the focused field of the open checkout page
//   web-url         write the open checkout's current address to stdout
//   locate PATH     once the button (or input field) at PATH can be tapped and has stayed put
//                   for a few frames (at most 10 s), write "locate PATH X Y" to stdout: the point
//                   of the window (its pixels) a tap on it lands on, for a test that clicks it
//                   with the real mouse
//   web-locate SEL  the same for the element of the open checkout page: "web-locate SEL X Y"
//   web-wait S      let S seconds of real time pass, frames paced at 60 a second
//   expect-save DIGEST [SAVE]
//                   an error unless the stored save has that digest; with the save's text after
//                   it (as a recording writes it), the error names the first field that differs
//   fill-card PATH N  type into a card field what --fill-card gives for it (the recorded player
//                   typed N characters there, which the recording does not hold)
//   answer K ANSWER what the network answered the run's request K, delivered at the next frame
//                   (a recording's; see session_http.h)
//   recorded KEY VALUE  the head of a recording (see recording_header.h), before any command
// Blank lines and lines starting with # are skipped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::string path; // or file
    std::string text;
    double seconds = 0;
    double pixels = 0; // scroll
    int count = 0;     // repeat
    // repeat: the index of its end; end: the index of its repeat.
    std::size_t match = 0;
};

// What the script needs from the run that hosts it.
struct ScriptHost {
    std::function<void(double seconds)> away; // time in the background
    std::function<bool(const std::string& file)> shot;
    std::function<void()> quit;
    std::function<double()> realSeconds; // a monotonic real clock, for the checkout's commands
    // The text the store holds as the save, if any.
    std::function<std::optional<std::string>()> storedSave;
    // Told of every command that ran (a recorder writes them down).
    std::function<void(const ScriptCommand&)> ran;
    // Hands a recorded answer to the network of the replay; false when the run replays none.
    std::function<bool(std::uint64_t number, const std::string& answer)> answer;
    // What --fill-card types into the card field at path; nothing when the run has no card.
    std::function<std::optional<std::string>(const std::string& path)> fillCard;
    // A point of the game's screen as a point of its window (locate, web-locate); none: the same.
    std::function<void(float& x, float& y)> toWindow;
};

// Parses a script; false with "script.txt:3: ..." in error on a bad line.
bool ParseScript(const std::string& source, const std::string& name, std::vector<ScriptCommand>& out,
                 std::string& error);

// Whether the object at path is there and shown.
bool ShownAtPath(platform::Engine& engine, const std::string& path);

// The line locate and web-locate print for a point of the game's screen.
std::string LocateLine(const ScriptHost& host, const std::string& verb, const std::string& what, float x,
                       float y);

// Runs one command other than wait, wait-for, repeat, end, web-click and web-wait (the player
// runs those over frames); false with a message naming the line in error.
bool RunScriptCommand(const ScriptCommand& cmd, platform::Engine& engine, ScriptHost& host,
                      const std::string& name, std::string& error, bool& quitNow);
