// The network in a recorded session: what the time server answered is kept in the recording, so
// the replay comes out the same with no server at all, and without those answers it does not.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "../platform/loopback_server.h"
#include "binary_run.h"
#include "platform/datetime.h"

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Quoted;
using e2e::ReadText;

namespace {

TEST(RecordedNetwork, TheTimeServersAnswersReplayWithoutTheServer) {
    const fs::path dir = fs::temp_directory_path() / ("kt-recorded-network-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content");
    const char* start = "2027-01-04 09:00:00 +0000";
    // The time server's first answer is the start's own day, whenever it arrives (before the tap
    // or after it); by the time the player is back from the background it says the next day has
    // come: the gift taken today comes back.
    auto server = std::make_unique<LoopbackServer>();
    const long today = static_cast<long>(*platform::ParseDateTime(start));
    auto asked = std::make_shared<std::atomic<int>>(0);
    server->Http().Get("/index.php", [today, asked](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::to_string(asked->fetch_add(1) == 0 ? today : today + 86400), "text/plain");
    });
    server->Start();
    for (const auto& entry : fs::directory_iterator(KT_CONTENT_DIR))
        fs::copy_file(entry.path(), dir / "content" / entry.path().filename());
    const std::string settings = ReadText(dir / "content" / "settings.json");
    std::ofstream(dir / "content" / "settings.json")
        << std::regex_replace(settings, std::regex("\"timeServerUrl\": *\"[^\"]*\""),
                              "\"timeServerUrl\": \"" + server->Url("") + "\"");

    std::ofstream(dir / "play.txt") << "wait 1\ntap UI/FreeDiamond/Gift\nwait 1\n"
                                       "away 60\nwait-for UI/FreeDiamond/Gift 600\nwait 1\nquit\n";
    fs::create_directories(dir / "played");
    const std::string content = " --content " + Quoted(dir / "content");
    const GameRun record =
        e2e::RunGame("--headless --data-dir " + Quoted(dir / "played") + content + " --start-time '" + start +
                     "' --script " + Quoted(dir / "play.txt") + " --record " + Quoted(dir / "play.rec"));
    ASSERT_EQ(record.exitCode, 0) << record.output;
    server.reset(); // nothing answers from here on
    const std::string recording = ReadText(dir / "play.rec");
    // The first check was still out when the return from the background asked again.
    EXPECT_TRUE(std::regex_search(
        recording, std::regex("\nanswer [12] \\{\"path\":\"/index.php\",\"state\":3,\"status\":200")))
        << recording;
    EXPECT_EQ(recording.find("127.0.0.1"), std::string::npos) << "the run's own address stays out";

    fs::create_directories(dir / "replay");
    const GameRun replay = e2e::RunGame("--headless --data-dir " + Quoted(dir / "replay") + content +
                                        " --script " + Quoted(dir / "play.rec"));
    EXPECT_EQ(replay.exitCode, 0) << replay.output;

    // Without the answers the day is never checked, and the gift stays taken.
    std::ofstream(dir / "unanswered.rec") << std::regex_replace(recording, std::regex("\nanswer [^\n]*"), "");
    fs::create_directories(dir / "unanswered");
    const GameRun unanswered = e2e::RunGame("--headless --data-dir " + Quoted(dir / "unanswered") + content +
                                            " --script " + Quoted(dir / "unanswered.rec"));
    EXPECT_EQ(unanswered.exitCode, 1) << unanswered.output;
    EXPECT_NE(unanswered.output.find("expect-save: the replayed save differs: freeCashData.free is false"),
              std::string::npos)
        << unanswered.output;
    fs::remove_all(dir);
}

} // namespace
