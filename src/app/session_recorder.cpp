#include "app/session_recorder.h"

#include <cmath>
#include <cstdio>

#include "app/recording_header.h"
#include "app/script_runner.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

// Frames as seconds the replay turns back into the same count: lround(text * 60) == frames.
std::string FramesAsSeconds(std::int64_t frames) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(frames) / 60.0);
    std::string text = buf;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string Number(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A line of the script holds one command: line breaks in a text would start another.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        out += (c == '\n' || c == '\r') ? ' ' : c;
    return out;
}

} // namespace

bool SessionRecorder::Open(const std::string& path, std::string& error) {
    out.open(path, std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + path;
        return false;
    }
    file = path;
    return true;
}

void SessionRecorder::WriteHeader(const RecordingHeader& header) {
    this->header = header;
    Line("# A session of Kitchen Tower, recorded with --record. Replay it with");
    Line("#   kitchen-tower --headless --data-dir DIR --script " + file + " --fill-card");
    Line(header.save == "new" ? "# in a data folder with no save yet (the session began a new game)."
                              : "# in a data folder holding the save it began from (see --import-save).");
    Line("# Card fields and passwords are never recorded: only how many characters were typed there.");
    Line("# --fill-card is needed only where fill-card lines follow.");
    for (const std::string& line : HeaderLines(header))
        Line(line);
}

void SessionRecorder::Line(const std::string& line) {
    if (!out.is_open())
        return;
    lines.push_back(line);
    out << line << '\n';
    out.flush(); // a session that ends in a crash still leaves what led up to it
}

void SessionRecorder::Catchup() {
    // A command given before the game scene's first frame (on the loading screen) replays on it.
    const std::int64_t stamp = std::max<std::int64_t>(frames, 1);
    if (stamp > lastStamp)
        Line("wait " + FramesAsSeconds(stamp - lastStamp));
    lastStamp = std::max(lastStamp, stamp);
    std::vector<std::pair<std::string, double>> moved;
    moved.swap(scrolls);
    for (const auto& [path, pixels] : moved)
        if (pixels != 0)
            Line("scroll " + path + " " + Number(pixels, "%.9g"));
}

void SessionRecorder::Tap(const std::string& path) {
    Catchup();
    Line("tap " + path);
}

void SessionRecorder::Scroll(const std::string& path, double pixels) {
    // A drag moves the view over many frames; the whole move is written once, just before the
    // next command (what it scrolled to matters only to the taps that follow).
    for (auto& [p, total] : scrolls)
        if (p == path) {
            total += pixels;
            return;
        }
    scrolls.emplace_back(path, pixels);
}

void SessionRecorder::Typed(const std::string& path, const std::string& text, bool isPrivate) {
    Catchup();
    if (isPrivate) {
        header.cardsCounted = true;
        Line("fill-card " + path + " " + std::to_string(text.size()));
        return;
    }
    if (!text.empty())
        Line("type " + path + " " + OneLine(text));
}

void SessionRecorder::Away(double seconds) {
    Catchup();
    Line("away " + Number(seconds, "%.3f"));
}

void SessionRecorder::WebClick(const std::string& selector) {
    Catchup();
    Line("web-click " + OneLine(selector));
}

void SessionRecorder::Answered(std::uint64_t number, const std::string& answer) {
    Catchup();
    Line("answer " + std::to_string(number) + " " + answer);
}

void SessionRecorder::Note(const std::string& text) {
    Catchup();
    Line("# " + OneLine(text));
}

void SessionRecorder::Finish(const std::string& storedSave) {
    Catchup();
    Line("quit");
    Line("expect-save " + Sha256Digest(storedSave) + " " + OneLine(storedSave));
    out.close();
    if (!header.cardsCounted)
        return;
    // Card fields were typed: the head says so, before the replay meets the first of them.
    std::ofstream again(file, std::ios::trunc);
    for (const std::string& line : lines) {
        again << line << '\n';
        if (line.rfind("recorded save ", 0) == 0)
            again << "recorded cards counted\n";
    }
}

bool SessionRecorder::IsPrivateField(const platform::InputField& field) {
    if (field.contentType == platform::ContentType::Password ||
        field.contentType == platform::ContentType::Pin)
        return true;
    // A form asks the player about themselves: the card form's number, expiry, CVC, names, mail.
    for (const platform::GameObject* o = &field.gameObject(); o; o = o->Parent())
        if (o->GetComponent<platform::Form>())
            return true;
    return false;
}

std::string SessionRecorder::PathOf(const platform::GameObject& o, const char* what) {
    const std::string path = o.Path();
    if (engine && engine->Find(path) != &o) {
        Note(std::string("a ") + what + " at " + path +
             " could not be recorded: that path leads to another object (two share its name)");
        return {};
    }
    return path;
}

void SessionRecorder::Clicked(platform::Button& button) {
    if (std::string path = PathOf(button.gameObject(), "click"); !path.empty())
        Tap(path);
}

void SessionRecorder::Scrolled(platform::ScrollRect& view, float pixels) {
    if (std::string path = PathOf(view.gameObject(), "scroll"); !path.empty())
        Scroll(path, pixels);
}

void SessionRecorder::EditStarted(platform::InputField& field) {
    editing[&field] = field.text;
}

void SessionRecorder::EditEnded(platform::InputField& field) {
    auto it = editing.find(&field);
    const std::string before = it == editing.end() ? std::string{} : it->second;
    if (it != editing.end())
        editing.erase(it);
    if (field.text == before)
        return;
    const std::string path = PathOf(field.gameObject(), "typing");
    if (path.empty())
        return;
    const bool isPrivate = IsPrivateField(field);
    // `type` adds at the end of the field; an edit inside the text cannot be said that way.
    if (field.text.compare(0, before.size(), before) != 0) {
        Note("an edit inside the text of " + path + " could not be recorded" +
             (isPrivate ? "" : " (it reads \"" + OneLine(field.text) + "\" now)"));
        return;
    }
    if (isPrivate && !before.empty()) {
        Note("the card field " + path + " was typed into again; the replay keeps what it filled in first");
        return;
    }
    Typed(path, field.text.substr(before.size()), isPrivate);
}

void SessionRecorder::Ran(const ScriptCommand& cmd) {
    if (cmd.verb == "tap") {
        Tap(cmd.path);
    } else if (cmd.verb == "scroll") {
        Scroll(cmd.path, cmd.pixels);
    } else if (cmd.verb == "type" || cmd.verb == "fill-card") {
        const platform::GameObject* o = engine ? engine->Find(cmd.path) : nullptr;
        const platform::InputField* f = o ? o->GetComponent<platform::InputField>() : nullptr;
        Typed(cmd.path, cmd.verb == "type" ? cmd.text : (f ? f->text : std::string{}),
              cmd.verb == "fill-card" || (f && IsPrivateField(*f)));
    } else if (cmd.verb == "away") {
        Away(cmd.seconds);
    } else if (cmd.verb == "web-click") {
        WebClick(cmd.text);
    }
}
