#pragma once
// Writes a played session as a script that replays it: every button the player pressed as `tap`
// by its scene path, scrolls, typing, time in the background as `away`, clicks in the checkout
// page as `web-click`, and the frames between them as `wait`. The header (`recorded` lines)
// holds what the replay needs to come out the same; the end holds the save the session left.
//
// Frames are the unit: the window and the headless loop both step the game by 1/60 s, and the
// recorder counts those steps, so `wait` says exactly how many ran between two commands. A
// command the player gave after frame N of the game scene replays after frame N.
//
// The fields of a form (the card form) and password fields are private: the recording holds
// only how many characters were typed there (`fill-card PATH N`), never what.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/recording_header.h"
#include "platform/input.h"

namespace platform {
class Engine;
}
struct ScriptCommand;

class SessionRecorder final : public platform::InputObserver {
public:
    // Opens the file (replacing it); false with the reason in error.
    bool Open(const std::string& file, std::string& error);
    bool IsOpen() const { return out.is_open(); }
    const std::string& File() const { return file; }

    void WriteHeader(const RecordingHeader& header);
    // One more frame of the game scene has run.
    void AfterFrame() { ++frames; }
    std::int64_t Frames() const { return frames; }

    // What the player did, in the order it happened.
    void Tap(const std::string& path);
    void Scroll(const std::string& path, double pixels);
    void Typed(const std::string& path, const std::string& text, bool isPrivate);
    void Away(double seconds);
    void WebClick(const std::string& selector);
    // A command a script ran (a recording made from a script flattens its repeats and waits).
    void Ran(const ScriptCommand& cmd);
    // The network's answer to the run's request number (see session_http.h).
    void Answered(std::uint64_t number, const std::string& answer);
    // A line the replay skips, saying what could not be recorded.
    void Note(const std::string& text);
    // The session ended: the quit notice, then the save it left (the text the store holds).
    void Finish(const std::string& storedSave);

    // The player's own input in the window.
    void Attach(platform::Engine& engine) { this->engine = &engine; }
    void Clicked(platform::Button& button) override;
    void Scrolled(platform::ScrollRect& view, float pixels) override;
    void EditStarted(platform::InputField& field) override;
    void EditEnded(platform::InputField& field) override;

    // Whether what is typed into this field stays out of the recording.
    static bool IsPrivateField(const platform::InputField& field);

private:
    // The path of o as a script names it, or "" (with a note) when that path leads elsewhere.
    std::string PathOf(const platform::GameObject& o, const char* what);
    // The wait up to now and the scrolls not yet written, before the next command.
    void Catchup();
    void Line(const std::string& line);

    std::ofstream out;
    std::string file;
    RecordingHeader header;
    std::vector<std::string> lines; // all written so far, for the head's last word at the end
    platform::Engine* engine = nullptr;
    std::int64_t frames = 0;
    // The frame the last command was written after; the first command runs after frame 1.
    std::int64_t lastStamp = 1;
    // Scrolling is written as the whole move of a view since the last command, in the order the
    // views first moved.
    std::vector<std::pair<std::string, double>> scrolls;
    // The text of each field when its edit started.
    std::map<const platform::InputField*, std::string> editing;
};
