// Recorded sessions (tests/recordings): each replays headless to the save it recorded, a session
// recorded now replays exactly on every run, and a replay that cannot be exact says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "binary_run.h"
#include "state/configuration_loader.h"

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Quoted;
using e2e::ReadText;

namespace {

// The repository root is taken as the folder that holds content/, so the tests' own files are
// found beside it. KT_CONTENT_DIR must not end in a slash: the parent of "/a/content" is "/a", but
// that of "/a/content/" is "/a/content".
const fs::path kRepo = fs::path(KT_CONTENT_DIR).parent_path();
const fs::path kRecordings = kRepo / "tests" / "recordings";

// One row of the suite. The name is at once the stem of the committed .rec file, the end of the
// temporary folder's name and the end of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Session {
    const char* name;
    const char* source;    // under tests/
    // Folder reads the first character to tell the two cases apart, so this must never be null.
    const char* startSave; // under tests/, or "" for a new game
};

// Gives each test an empty folder and the key its save is stored under; the tests make their data
// folders with Folder and run recordings in them with Replay.
class Recordings : public ::testing::TestWithParam<Session> {
protected:
    void SetUp() override {
        // The process number and the session's name keep test processes and sessions running side
        // by side out of each other's folders.
        dir = fs::temp_directory_path() /
              ("kt-recordings-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The save's key in the store is read from the shipped configuration, so a renamed key
        // needs no change here.
        saveKey = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json").general.dataName;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A data folder holding what the session began from.
    fs::path Folder(const std::string& name) {
        // Use a name once per test: a second call with the same name would hand back a folder that
        // may already hold a played save.
        const fs::path d = dir / name;
        fs::create_directories(d);
        // The start save goes in through the binary's own import, so it has to pass the checks any
        // imported save does. For a new game the folder stays empty.
        if (*GetParam().startSave) {
            const GameRun put = e2e::RunGame("--data-dir " + Quoted(d) + " --import-save " +
                                             Quoted(kRepo / "tests" / GetParam().startSave));
            // An ASSERT cannot be used here, since it returns without a value and this function
            // returns a path. A failed import is reported and the test goes on.
            EXPECT_EQ(put.exitCode, 0) << put.output;
        }
        return d;
    }
    // No start time or seed is passed: both belong to the recording, and giving either on a replay
    // is refused, as the refusal tests below show.
    GameRun Replay(const fs::path& recording, const fs::path& data) {
        return e2e::RunGame("--headless --data-dir " + Quoted(data) + " --script " + Quoted(recording));
    }

    // Holds every file and data folder of one test; emptied before it and removed after it.
    fs::path dir;
    std::string saveKey;
};

// No save is compared in the test itself. The binary does that when it reaches the recording's
// expect-save, and a difference ends the run with exit code 1.
TEST_P(Recordings, TheCommittedRecordingReplaysToTheSaveItRecorded) {
    const fs::path recording = kRecordings / (std::string(GetParam().name) + ".rec");
    ASSERT_TRUE(fs::exists(recording)) << recording;
    const GameRun run = Replay(recording, Folder("replay"));
    // Changed content makes a committed recording out of date, which is no fault of the replay, so
    // that one refusal skips the test. Any other failure falls through to the check below.
    if (run.exitCode != 0 && run.output.find("recorded with other content") != std::string::npos)
        GTEST_SKIP() << "content/ changed since " << recording.filename().string()
                     << " was recorded; record it again with tests/recordings/record.sh\n"
                     << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Plays the source script once while recording it, then replays the recording twice and compares
// the stored saves as text, so even a difference in formatting fails.
TEST_P(Recordings, ASessionRecordedNowReplaysToTheSameSaveEveryTime) {
    const fs::path played = Folder("played");
    // Kept beside the data folders, since both replays read it after the recording run has ended.
    const fs::path recording = dir / "session.rec";
    // Run from the folder, so the source's screenshots land there.
    const GameRun record = e2e::RunCommand(
        "cd " + Quoted(played) + " && " + KT_GAME_BINARY +
        " --headless --data-dir . --start-time '2027-01-04 09:00:00 +0000' --script " +
        Quoted(kRepo / "tests" / GetParam().source) + " --record " + Quoted(recording) + " 2>&1");
    // Without a finished recording the replays would only repeat this failure, so the test stops
    // here.
    ASSERT_EQ(record.exitCode, 0) << record.output;
    const std::string saved = e2e::ReadStoredSave(played, saveKey);
    // If no save had been stored, the comparisons below could pass by finding nothing on both
    // sides.
    ASSERT_FALSE(saved.empty());
    // Each replay gets a folder of its own. In a shared one the second would start from the save
    // the first left behind instead of the session's start.
    for (const char* name : {"first", "second"}) {
        const fs::path data = Folder(name);
        const GameRun run = Replay(recording, data);
        EXPECT_EQ(run.exitCode, 0) << name << " replay:\n" << run.output;
        EXPECT_EQ(e2e::ReadStoredSave(data, saveKey), saved) << name << " replay";
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Recordings,
                         ::testing::Values(Session{"tutorial", "e2e/first_session.txt", ""},
                                           Session{"purchase", "recordings/sources/purchase.txt", ""},
                                           Session{"barrier", "recordings/sources/barrier.txt",
                                                   "recordings/sources/barrier.start.json"}),
                         [](const ::testing::TestParamInfo<Session>& row) {
                             // The row's name replaces the default number, so a failure reads as
                             // ".../barrier" rather than ".../2".
                             return std::string(row.param.name);
                         });

// A replay that cannot come out as recorded stops, saying why.
class RecordingRefusals : public ::testing::Test {
protected:
    // Records one short session for each test to vary. A failed ASSERT here keeps the test body
    // from running, so no test works on an empty recording.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("kt-recording-refusals-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "played");
        // A short session: the first floor opened, its cook sent off, a minute away.
        std::ofstream(dir / "play.txt")
            << "wait 1\ntap UI/Building/Viewport/Content/Barrier/Enable/UnlockCash\n"
               "wait 0.5\ntap UI/Building/Viewport/Content/Kitchen_0/Tap\nwait 4\n"
               "away 60\nwait 2\nquit\n";
        const GameRun record =
            e2e::RunGame("--headless --data-dir " + Quoted(dir / "played") + " --script " +
                         Quoted(dir / "play.txt") + " --record " + Quoted(dir / "play.rec"));
        ASSERT_EQ(record.exitCode, 0) << record.output;
        // Kept as text, so that a test can change a line and write out the variant without
        // touching play.rec.
        recording = ReadText(dir / "play.rec");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes the text as a recording of its own and replays it in a new, empty data folder. The
    // options go onto the command line as they are, so a value with a blank in it must bring its
    // own quotes, as the --start-time case does.
    GameRun Replay(const std::string& text, const std::string& options = "") {
        // Counts across calls, so the first gives variant1.rec and data1, the next variant2.rec
        // and data2. A reused folder would hold a save and be refused for that instead of for the
        // fault under test.
        static int n = 0;
        const fs::path file = dir / ("variant" + std::to_string(++n) + ".rec");
        std::ofstream(file) << text;
        const fs::path data = dir / ("data" + std::to_string(n));
        fs::create_directories(data);
        return e2e::RunGame("--headless --data-dir " + Quoted(data) + " --script " + Quoted(file) + " " +
                            options);
    }

    fs::path dir;
    std::string recording;
};

// Two ways of going wrong are covered: a changed absence is found only when the saves are compared
// at the end, while other content, a seed, a start time or an unfilled card field is refused with
// its own reason.
TEST_F(RecordingRefusals, AReplayThatCannotBeExactSaysWhy) {
    const std::string variedContent = (dir / "content").string();
    fs::create_directories(variedContent);
    // copy_file does not take folders, so this relies on the content folder holding plain files
    // only.
    for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
        fs::copy_file(entry.path(), fs::path(variedContent) / entry.path().filename());
    // A newline after the JSON changes none of its values, only the file's bytes, and that is
    // already enough to count as other content.
    std::ofstream(fs::path(variedContent) / "shop.json", std::ios::app) << "\n";

    // The changed recording, the extra options for its replay, and a part of the output that must
    // give the reason.
    struct Case {
        const char* name;
        std::string text;
        std::string options;
        std::string says;
    };
    // The script's "away 60" stands in the recording as "away 60.000". With 59 or 61 seconds
    // instead, the game's clock ends a second early or late, and the restaurant's saved dateTime
    // shows it.
    const Case cases[] = {
        {"AShorterAbsence", std::regex_replace(recording, std::regex("\naway 60.000\n"), "\naway 59\n"), "",
         "expect-save: the replayed save differs: restaurant[0].dateTime is"},
        {"ALongerAbsence", std::regex_replace(recording, std::regex("\naway 60.000\n"), "\naway 61\n"), "",
         "expect-save: the replayed save differs: restaurant[0].dateTime is"},
        {"OtherContent", recording, "--content " + variedContent, "it was recorded with other content"},
        {"AnotherSeed", recording, "--seed 7", "--seed would change its draws"},
        {"AnotherClock", recording, "--start-time '2027-01-01 00:00:00'",
         "--start-time would move its clock"},
        {"ACardWithoutFillCard",
         std::regex_replace(
             recording, std::regex("\nquit\n"),
             "\nfill-card UI/CreditCardUI/No_Main/ScrollView/Content/InputField_Number 16\nquit\n"),
         "", "card fields are recorded as counts only; replay with --fill-card"},
    };
    // The checks in the loop are EXPECTs, so one failing case does not hide the ones after it.
    for (const Case& c : cases) {
        const GameRun run = Replay(c.text, c.options);
        // A checkout page only warns: the replay goes on, and here nothing was left to pay.
        EXPECT_EQ(run.exitCode, std::string(c.name) == "ACheckoutPage" ? 0 : 1) << c.name << "\n"
                                                                                << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output;
    }
    // The variations above did change the recording.
    EXPECT_NE(cases[0].text, recording);
    // regex_replace returns its input unchanged when nothing matches, and an unchanged recording
    // would test nothing. The indexes follow the order of the table: 0 and 1 are the absences, 5
    // is the card field, so a row added before them shifts them.
    EXPECT_NE(cases[1].text, recording);
    EXPECT_NE(cases[5].text, recording);
}

TEST_F(RecordingRefusals, AFolderHoldingAnotherSaveIsRefused) {
    fs::create_directories(dir / "other");
    // A one-second game is enough to leave a save of its own in the folder.
    ASSERT_EQ(e2e::RunGame("--headless --data-dir " + Quoted(dir / "other") + " --seconds 1").exitCode, 0);
    // The recording is used unchanged, so the save in the folder is the only thing that can stop
    // the replay.
    std::ofstream(dir / "again.rec") << recording;
    const GameRun run = e2e::RunGame("--headless --data-dir " + Quoted(dir / "other") + " --script " +
                                     Quoted(dir / "again.rec"));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("it began a new game, and the data folder holds a save"), std::string::npos)
        << run.output;
}

TEST_F(RecordingRefusals, TheDeviceSettingsTheSessionRanWithGoWithIt) {
    // The player switched reduced motion on in an earlier run; the settings live beside the save.
    const fs::path played = dir / "settled";
    fs::create_directories(played);
    std::ofstream(dir / "settle.txt") << "wait 1\ntap UI/TopBar/Settings\nwait 0.5\n"
                                         "tap UI/SettingPopup/Popup/Panel/ReducedMotion\n"
                                         "tap UI/SettingPopup/Popup/Panel/Close\nquit\n";
    // This run leaves two things in the store: the switched setting and a save of the game.
    ASSERT_EQ(
        e2e::RunGame("--headless --data-dir " + Quoted(played) + " --script " + Quoted(dir / "settle.txt"))
            .exitCode,
        0);
    // The export must come before the recorded session, which goes on to change the save. It
    // yields the state that session starts from.
    ASSERT_EQ(e2e::RunGame("--data-dir " + Quoted(played) + " --export-save " + Quoted(dir / "start.json"))
                  .exitCode,
              0);
    const GameRun record = e2e::RunGame("--headless --data-dir " + Quoted(played) + " --script " +
                                        Quoted(dir / "play.txt") + " --record " + Quoted(dir / "moved.rec"));
    ASSERT_EQ(record.exitCode, 0) << record.output;
    const std::string moved = ReadText(dir / "moved.rec");
    // Both kinds of setting are written down: one the player set, with its value, and one never
    // touched, as "none".
    EXPECT_NE(moved.find("\nrecorded setting ReducedMotion 1\n"), std::string::npos) << moved;
    EXPECT_NE(moved.find("\nrecorded setting LargeText none\n"), std::string::npos) << moved;

    const fs::path replay = dir / "moved";
    fs::create_directories(replay);
    // The imported file carries the game's save but not the device settings, so at this point the
    // new folder knows nothing of ReducedMotion.
    ASSERT_EQ(e2e::RunGame("--data-dir " + Quoted(replay) + " --import-save " + Quoted(dir / "start.json"))
                  .exitCode,
              0);
    const GameRun run =
        e2e::RunGame("--headless --data-dir " + Quoted(replay) + " --script " + Quoted(dir / "moved.rec"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Settings are stored under their own names beside the save. The import did not bring this
    // one, so its value can only have come from the recording.
    EXPECT_EQ(e2e::ReadStoredSave(replay, "ReducedMotion"), "1");
}

// Types a whole card form while recording, looks for the typed text in the recording, then replays
// it without and with --fill-card.
TEST(RecordedCard, TheCardFieldsLeaveOnlyTheirLengthAndReplayWithFillCard) {
    const fs::path dir = fs::temp_directory_path() / ("kt-recorded-card-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "played");
    const std::string form = "UI/CreditCardUI/No_Main/ScrollView/Content/InputField_";
    // The texts differ from one another, so a leak can be traced to its field.
    const std::pair<const char*, const char*> typed[] = {
        {"Number", "4242424242424242"}, {"Date", "122031"},          {"CVC", "7319"}, {"First", "Ada"},
        {"Last", "Lovelace"},           {"Email", "Ada@Kitchen.com"}};
    // The form is reached through the shop: its diamond packs, the first pack's Buy, then the
    // OnCredit channel.
    std::string play =
        "wait 1\ntap UI/TopBar/Shop\nwait 0.5\ntap UI/ShopPopup/Popup/Panel/Jump/Diamonds\nwait 0.5\n"
        "tap UI/ShopPopup/Popup/Panel/Diamonds/Pack_0/Buy\nwait 0.5\n"
        "tap UI/DepositInfoUI/Channels/OnCredit\nwait 0.5\n";
    // Makes one script line per field, such as "type
    // UI/CreditCardUI/No_Main/ScrollView/Content/InputField_CVC 7319".
    for (const auto& [field, text] : typed)
        play += "type " + form + field + " " + text + "\n";
    // The form is closed without being sent, so the session ends with nothing bought.
    play += "wait 0.2\ntap UI/CreditCardUI/No_Main/_OnClose_\nwait 0.5\nquit\n";
    std::ofstream(dir / "card.txt") << play;
    const GameRun record = e2e::RunGame("--headless --data-dir " + Quoted(dir / "played") + " --script " +
                                        Quoted(dir / "card.txt") + " --record " + Quoted(dir / "card.rec"));
    ASSERT_EQ(record.exitCode, 0) << record.output;

    const std::string recording = ReadText(dir / "card.rec");
    EXPECT_NE(recording.find("\nrecorded cards counted\n"), std::string::npos) << recording;
    // The test's own folder (named by its process number) is no typed text, whatever its digits.
    std::string unplaced = recording;
    // The folder's path is cut out wherever it occurs. With process number 73190, for instance,
    // the path alone would contain the CVC "7319" and fail the search below.
    for (std::size_t at; (at = unplaced.find(dir.string())) != std::string::npos;)
        unplaced.erase(at, dir.string().size());
    // The typed text is looked for in the copy without the path, and the fill-card line that takes
    // its place in the full recording.
    for (const auto& [field, text] : typed) {
        EXPECT_EQ(unplaced.find(text), std::string::npos) << field << " is in the recording";
        EXPECT_NE(recording.find("\nfill-card " + form + field + " "), std::string::npos) << field;
    }
    // "7319" has four characters, so 4 is what remains of it.
    EXPECT_NE(recording.find("\nfill-card " + form + "CVC 4\n"), std::string::npos) << recording;

    // Without --fill-card the replay stops before it starts.
    fs::create_directories(dir / "refused");
    const GameRun refused = e2e::RunGame("--headless --data-dir " + Quoted(dir / "refused") + " --script " +
                                         Quoted(dir / "card.rec"));
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("card fields are recorded as counts only; replay with --fill-card"),
              std::string::npos)
        << refused.output;
    // With it, every field takes what it is given, and the replay ends in the recorded save.
    std::string checked = recording;
    std::string marks;
    // One check per field goes into the replay, each asking for the field's Notice/R to be visible
    // once the field has been filled.
    for (const auto& [field, text] : typed)
        marks += "expect-visible " + form + field + "/Notice/R\n";
    const std::string close = "tap UI/CreditCardUI/No_Main/_OnClose_\n";
    // insert throws when given npos, so the line must be known to be there first.
    ASSERT_NE(checked.find(close), std::string::npos);
    // The checks go before the tap that closes the form, while its fields are still on screen.
    checked.insert(checked.find(close), marks);
    std::ofstream(dir / "checked.rec") << checked;
    fs::create_directories(dir / "filled");
    const GameRun filled = e2e::RunGame("--headless --data-dir " + Quoted(dir / "filled") + " --script " +
                                        Quoted(dir / "checked.rec") + " --fill-card");
    // Exit code 0 covers both the inserted checks and the comparison with the recorded save.
    EXPECT_EQ(filled.exitCode, 0) << filled.output;
    fs::remove_all(dir);
}

} // namespace
