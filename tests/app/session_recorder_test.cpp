// The session recorder: what the player's input becomes in the recording, that a command given
// after frame N replays after frame N, and that card fields leave only their length behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/recording_header.h"
#include "app/save_difference.h"
#include "app/script_player.h"
#include "app/session_plan.h"
#include "app/session_recorder.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/ui.h"

using namespace platform;

namespace {

// Feeds input and frame counts to a SessionRecorder, then reads the text file it wrote and checks
// it, either as plain text or by parsing it back with ParseScript. The fixture opens a recording
// file for each test and attaches the recorder to an engine; a test then builds a small screen,
// sends input through PointerInput with the recorder as observer, and calls Finish before it reads
// the file. ReplayFrames closes the circle by playing a recording through ScriptPlayer and noting
// the frames. The tests at the end cover planning a replay, comparing two saves and fixing the
// time zone.
class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name make the file unique, so tests run side by side do
        // not write over each other's recording.
        file = (std::filesystem::temp_directory_path() /
                ("kt-recorder-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt"))
                   .string();
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // recorder that has no file.
        ASSERT_TRUE(recorder.Open(file, error)) << error;
        recorder.Attach(engine);
    }
    // Runs after a failed test as well, so the recording does not stay behind in the temporary
    // folder.
    void TearDown() override { std::filesystem::remove(file); }

    // Reads what is on the disk at this moment, so the tests call it only after Finish.
    std::string Written() const {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Only the recorder's count of frames moves on; the engine itself is not stepped. Whatever a
    // frame would bring about on the screen has to be called by the test.
    void RunFrames(std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i)
            recorder.AfterFrame();
    }
    // The position is relative to the parent, and the names from the root down form the path seen
    // in the recording, such as UI/View/Content/Item.
    GameObject* Box(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* o = engine.CreateObject(name, parent);
        o->Place(x, y, w, h);
        return o;
    }
    InputField* Field(const std::string& name, GameObject* parent, float y) {
        return Box(name, parent, 0, y, 300, 50)->AddComponent<InputField>();
    }

    // The order of these members matters: the engine is built from the clock, so the clock must
    // come first, and destruction in reverse lets the recorder go before the engine it is attached
    // to.
    VirtualClock clock;
    Engine engine{clock};
    SessionRecorder recorder;
    std::string file;
};

// The frame after which each recorded absence runs when the recording is played back.
std::vector<std::int64_t> ReplayFrames(const std::string& recording) {
    std::vector<ScriptCommand> commands;
    std::string error;
    EXPECT_TRUE(ParseScript(recording, "rec", commands, error)) << error;
    std::vector<std::int64_t> at;
    std::int64_t frame = 0;
    VirtualClock clock;
    Engine engine(clock);
    ScriptHost host;
    // Notes the frame instead of letting time pass. The capture is by reference, so each call sees
    // the loop's current count.
    host.away = [&](double) { at.push_back(frame); };
    host.quit = [] {};
    // Must be the same text the tests hand to Finish, because the recording ends with an
    // expect-save line for it.
    host.storedSave = [] { return std::optional<std::string>("{}"); };
    ScriptPlayer player(std::move(commands), "rec", host);
    // As the game's loop: a frame, then the player, until the script is done.
    while (!player.Finished() && !player.QuitRequested() && frame < 10'000'000) {
        // Counted before the player runs, so the player's first turn is frame 1, matching the
        // recorder's count after one AfterFrame.
        ++frame;
        player.AfterFrame(engine);
        EXPECT_FALSE(player.Failed()) << player.Error();
    }
    return at;
}

TEST_F(SessionRecorderTest, ACommandGivenAfterFrameNReplaysAfterFrameN) {
    // The first frame, two commands in one frame, odd gaps, and one after almost a day.
    const std::vector<std::int64_t> stamps = {1, 2, 2, 9, 70, 71, 5'184'007};
    // The stamps are absolute while RunFrames takes a difference. The gaps are 1, 1, 0, 7, 61, 1
    // and 5183936; the gap of 0 puts two commands into the same frame.
    std::int64_t now = 0;
    for (std::int64_t stamp : stamps) {
        RunFrames(stamp - now);
        now = stamp;
        recorder.Away(0);
    }
    recorder.Finish("{}");
    // Comparing the whole lists also catches a command that was lost or played twice.
    EXPECT_EQ(ReplayFrames(Written()), stamps) << Written();
}

TEST_F(SessionRecorderTest, CommandsBeforeTheFirstFrameReplayOnIt) {
    recorder.Away(1.5); // on the loading screen
    RunFrames(3);
    recorder.Away(2);
    recorder.Finish("{}");
    // The first command was given after frame 0, but the player gets its first turn only after
    // frame 1, so that is the earliest it can run.
    EXPECT_EQ(ReplayFrames(Written()), (std::vector<std::int64_t>{1, 3}));
    // Seconds are written with three decimals: 1.5 becomes 1.500.
    EXPECT_NE(Written().find("away 1.500\n"), std::string::npos) << Written();
}

TEST_F(SessionRecorderTest, TheHeadTheEndAndTheSavesDigest) {
    RecordingHeader h;
    h.version = "1.0.0";
    h.content = Sha256Digest("content");
    h.startTime = "2027-01-03 20:10:00 +0100";
    // The largest value 32 unsigned bits can hold, so a seed squeezed through a signed type on the
    // way would not come back equal.
    h.seed = 4294967295u;
    h.save = "new";
    recorder.WriteHeader(h);
    RunFrames(30);
    const std::string save = R"({"cash":5,"diamond":16})";
    recorder.Finish(save);
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(Written(), "rec", commands, error)) << error << "\n" << Written();
    // The head is rebuilt from the parsed commands, so this covers writing, parsing and reading
    // back together.
    const std::optional<RecordingHeader> back = HeaderOf(commands);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, h.version);
    EXPECT_EQ(back->content, h.content);
    EXPECT_EQ(back->startTime, h.startTime);
    EXPECT_EQ(back->seed, h.seed);
    EXPECT_EQ(back->save, "new");
    EXPECT_FALSE(back->cardsCounted);
    // The sizes are unsigned: with fewer than three commands, size() - 3 would wrap round to a
    // huge index.
    ASSERT_GE(commands.size(), 3u);
    // The 30 frames run since the head become a closing wait, so the replay lasts as long as the
    // session before it quits and compares the save.
    EXPECT_EQ(commands[commands.size() - 3].verb, "wait");
    EXPECT_EQ(commands[commands.size() - 2].verb, "quit");
    EXPECT_EQ(commands.back().verb, "expect-save");
    // For expect-save the path field holds the digest and the text field the whole save.
    EXPECT_EQ(commands.back().path, Sha256Digest(save));
    EXPECT_EQ(commands.back().text, save);
}

TEST_F(SessionRecorderTest, TypingIsRecordedButCardFieldsAndPasswordsOnlyByTheirLength) {
    // Note is an ordinary field. Number is held back because it lies under an object with a Form,
    // and Pin, outside any form, because of its content type, so the two rules are tested apart.
    GameObject* screen = Box("UI", nullptr, 0, 0, 540, 960);
    InputField* note = Field("Note", screen, 0);
    GameObject* card = Box("Card", screen, 0, 100, 540, 400);
    card->AddComponent<Form>();
    InputField* number = Field("Number", card, 100);
    InputField* pin = Field("Pin", screen, 600);
    pin->contentType = ContentType::Pin;
    RecordingHeader h;
    h.version = "1";
    h.content = h.save = Sha256Digest("x");
    h.startTime = "2027-01-03 20:10:00 +0000";
    recorder.WriteHeader(h);

    PointerInput input(engine);
    // The recorder learns of focus, typing and clicks only as the observer, so this has to be set
    // before the first input.
    input.observer = &recorder;
    RunFrames(1);
    input.Focus(note);
    input.TextInput("Hello");
    input.Focus(number);
    input.TextInput("4242424242424242");
    input.Tab(false); // the form's only field: the edit goes on
    input.Focus(pin);
    input.TextInput("9876");
    input.Enter();
    recorder.Finish("{}");

    const std::string rec = Written();
    EXPECT_NE(rec.find("type UI/Note Hello\n"), std::string::npos) << rec;
    // 16 is the count of digits typed into Number, just as 9876 gives 4 for Pin.
    EXPECT_NE(rec.find("fill-card UI/Card/Number 16\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("fill-card UI/Pin 4\n"), std::string::npos) << rec;
    // Four digits are enough to catch even part of the number. The search covers the digests too,
    // so a change to the sample texts must not bring these digits in by chance.
    EXPECT_EQ(rec.find("4242"), std::string::npos) << rec;
    EXPECT_EQ(rec.find("9876"), std::string::npos) << rec;
    // The head, written before any card was typed, says so by the end.
    std::vector<ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(ParseScript(rec, "rec", commands, error)) << error;
    ASSERT_TRUE(HeaderOf(commands));
    EXPECT_TRUE(HeaderOf(commands)->cardsCounted) << rec;
}

TEST_F(SessionRecorderTest, AnEditInsideTheTextIsNotedNotRecordedAsTyping) {
    GameObject* screen = Box("UI", nullptr, 0, 0, 540, 960);
    InputField* note = Field("Note", screen, 0);
    note->text = "abc";
    PointerInput input(engine);
    input.observer = &recorder;
    input.Focus(note);
    input.CaretHome();
    // With the caret at the start this removes the "a" and leaves "bc". That is no typing at the
    // end of the text, so a type command could not repeat it.
    input.Delete();
    // Taking the focus away ends the edit, so that it is dealt with before Finish.
    input.Focus(nullptr);
    recorder.Finish("{}");
    const std::string rec = Written();
    EXPECT_EQ(rec.find("type "), std::string::npos) << rec;
    // The note begins with #, so ParseScript passes over it on a replay.
    EXPECT_NE(rec.find("# an edit inside the text of UI/Note could not be recorded"), std::string::npos)
        << rec;
}

TEST_F(SessionRecorderTest, ClicksAndScrollsByTheirPathsTheScrollsWholeMoveBeforeTheNextTap) {
    GameObject* screen = Box("UI", nullptr, 0, 0, 540, 960);
    GameObject* view = Box("View", screen, 0, 100, 400, 300);
    auto* sr = view->AddComponent<ScrollRect>();
    GameObject* content = Box("Content", view, 0, 0, 400, 1000);
    sr->content = content;
    GameObject* item = Box("Item", content, 0, 300, 400, 100);
    item->AddComponent<Image>();
    item->AddComponent<Button>();
    // Two buttons of one name: a path names only the first.
    for (int i = 0; i < 2; ++i) {
        GameObject* twin = Box("Twin", screen, 420, 100.0f * static_cast<float>(i), 100, 50);
        twin->AddComponent<Image>();
        twin->AddComponent<Button>();
    }
    PointerInput input(engine);
    input.observer = &recorder;
    RunFrames(1);
    // The point lies inside View, which spans 100 to 400 from the top. This turn and the next one
    // together make the three steps that move the content by 180 pixels.
    input.Wheel({100, 200}, -2); // two steps down
    RunFrames(10);
    input.Wheel({100, 200}, -1);
    RunFrames(5);
    // No engine frame runs in this test, so the new offset has to be put into effect by hand
    // before the click looks for its target.
    sr->Apply();
    // The item now shows 180 pixels higher, at 220 to 320.
    input.PointerDown({100, 250});
    input.PointerUp({100, 250});
    // The twins lie at 0 to 50 and 100 to 150 from the top, so this click hits the second, which
    // the path UI/Twin cannot name.
    input.PointerDown({450, 125});
    input.PointerUp({450, 125});
    recorder.Finish("{}");
    const std::string rec = Written();
    // By now 1 + 10 + 5 = 16 frames have passed. A replay begins on frame 1, so 15 frames are left
    // to wait, and 15 / 60 is 0.25 seconds. Both wheel turns appear as one scroll to the final
    // offset, placed before the tap that depends on it.
    const std::string scroll = "wait 0.25\nscroll UI/View " + std::to_string(static_cast<int>(sr->offset)) +
                               "\ntap UI/View/Content/Item\n";
    EXPECT_NE(rec.find(scroll), std::string::npos) << rec;
    EXPECT_NE(rec.find("# a click at UI/Twin could not be recorded"), std::string::npos) << rec;
}

TEST(SessionPlan, AReplayWarnsOfWhatMayLeaveTheRecordedFrames) {
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("kt-plan-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content);
    for (const char* name : {"configuration.json", "settings.json", "shop.json"})
        std::ofstream(content / name) << "{}";
    std::string why;
    const std::string digest = ContentDigest(content.string(), why);
    ASSERT_FALSE(digest.empty()) << why;
    const std::string head =
        "recorded version 1.0.0\nrecorded content " + digest +
        "\nrecorded start-time 2027-01-04 09:00:00 +0000\nrecorded seed 7\nrecorded save new\n";
    const std::pair<std::string, std::string> cases[] = {
        {head + "wait 1\nquit\n", ""},
        {head + "tap UI/TopBar/Shop\nweb-click #pay\nquit\n",
         "rec:7: the recording went through a checkout page"},
        {std::regex_replace(head, std::regex("1\\.0\\.0"), "0.9.0") + "quit\n",
         "the recording was made by version 0.9.0 of the game"},
    };
    for (const auto& [source, warns] : cases) {
        std::vector<ScriptCommand> commands;
        std::string error, warning;
        ASSERT_TRUE(ParseScript(source, "rec", commands, error)) << error;
        CommandLine cl;
        cl.scriptFile = "rec";
        SessionPlan plan;
        const std::unique_ptr<Prefs> store = MakeMemoryPrefs();
        ASSERT_TRUE(PlanSession(cl, commands, content.string(), *store, "save", 0, plan, error, warning))
            << error;
        EXPECT_TRUE(plan.replaying);
        EXPECT_EQ(plan.seed, 7u);
        // In a POSIX time zone text the number counts westward, so its sign is the opposite of the
        // one in the name; a zero offset therefore shows as -00:00.
        EXPECT_EQ(plan.timeZone, "<+0000>-00:00");
        // The empty text is a prefix of everything, so "no warning" needs a comparison of its own.
        if (warns.empty())
            EXPECT_EQ(warning, "");
        else
            EXPECT_EQ(warning.rfind(warns, 0), 0u) << warning;
    }
    std::filesystem::remove_all(content);
}

TEST(SaveDifference, NamesTheFirstFieldThatDiffers) {
    const std::string recorded =
        R"({"cash":10.5,"diamond":16,"restaurant":[{"kitchen":[{"level":1},{"level":13}],"dateTime":"a"}]})";
    // Several rows differ in more than one place, and the first in the order of the fields must be
    // named: diamond comes before the kitchen levels, and a level before dateTime. Array places
    // count from 0, so kitchen[1] is the second. In the row with 16.0 the values are equal and
    // only the text is not.
    const std::pair<std::string, std::string> cases[] = {
        {recorded, ""},
        {R"({"cash":10.5,"diamond":17,"restaurant":[{"kitchen":[{"level":2},{"level":12}],"dateTime":"b"}]})",
         "diamond is 17, the recording has 16"},
        {R"({"cash":10.5,"diamond":16,"restaurant":[{"kitchen":[{"level":1},{"level":12}],"dateTime":"b"}]})",
         "restaurant[0].kitchen[1].level is 12, the recording has 13"},
        {R"({"cash":10.5,"diamond":16,"restaurant":[{"kitchen":[{"level":1}],"dateTime":"a"}]})",
         "restaurant[0].kitchen has 1 entries, the recording has 2"},
        {R"({"cash":10.5,"diamond":16})", "restaurant is missing, the recording has"},
        {R"({"cash":10.5,"diamond":16.0,"restaurant":[{"kitchen":[{"level":1},{"level":13}],"dateTime":"a"}]})",
         "the save's text differs, though every field has the same value"},
        {"{", "the replayed save is not JSON"},
    };
    for (const auto& [replayed, expected] : cases) {
        // The replayed save goes first: the message gives its value, then the recording's.
        const std::string d = FirstSaveDifference(replayed, recorded);
        if (expected.empty())
            EXPECT_EQ(d, "") << replayed;
        else
            EXPECT_EQ(d.rfind(expected, 0), 0u) << d;
    }
}

TEST(RecordingHeader, AFixedTimeZoneRendersTheStartTimeAsRecorded) {
    // The offsets cover zero, one with a half hour and one west of Greenwich.
    for (const char* start :
         {"2027-01-03 20:10:00 +0000", "2027-07-01 08:00:00 +0530", "2027-03-28 02:30:00 -0800"}) {
        const char* before = std::getenv("TZ");
        // Copied at once, since the text behind getenv's pointer may change when the environment
        // does.
        const std::string saved = before ? before : "";
        ApplyTimeZone(FixedTimeZone(start));
        EXPECT_EQ(FormatDateTime(*ParseDateTime(start)), start);
        // An unset TZ and an empty one mean different things to the C library, so the unset state
        // is restored by removing the variable, and tzset makes the library read it again.
        if (before)
            ApplyTimeZone(saved);
        else {
            ::unsetenv("TZ");
            ::tzset();
        }
    }
    // Without an offset in the start time there is no zone to fix, and the result is empty.
    EXPECT_EQ(FixedTimeZone("2027-01-03 20:10:00"), "");
}

} // namespace
