// A session played in the real window (Xvfb with a window manager, real X input from xdotool) is
// recorded with --record, and its recording replays headless to the very save the window left.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "binary_run.h"
#include "state/configuration_loader.h"

namespace fs = std::filesystem;
using e2e::GameRun;
using e2e::Quoted;
using e2e::ReadText;

namespace {

// Starts a program without a shell, its output thrown away.
pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Stops a program this test started and reaps it.
void Stop(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

// Waits, in real time (the window plays in real time), until check holds; false after seconds.
template <class F> bool WaitUntil(F check, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!check()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Have(const char* tool) {
    return e2e::RunCommand(std::string("command -v ") + tool + " >/dev/null 2>&1").exitCode == 0;
}

class WindowRecording : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (!Have(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        dir = fs::temp_directory_path() / ("kt-window-record-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Xvfb picks a free display and names it on its first line.
        e2e::RunningGame x = e2e::StartGameForOneLine(
            {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1200x24", "-nolisten", "tcp"});
        xvfb = x.pid;
        ASSERT_FALSE(x.firstLine.empty()) << "Xvfb did not start";
        display = ":" + x.firstLine;
        ::setenv("DISPLAY", display.c_str(), 1);
        windowManager = Spawn({"openbox"});
        ASSERT_GT(windowManager, 0);
        saveKey = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json").general.dataName;
    }
    void TearDown() override {
        Stop(game);
        Stop(windowManager);
        Stop(xvfb);
        ::unsetenv("DISPLAY");
        if (!dir.empty())
            fs::remove_all(dir);
    }

    // Where a finger lands on each button, in game pixels, after the script's lines so far.
    std::map<std::string, std::pair<int, int>> TapPoints(const std::string& script) {
        std::ofstream(dir / "locate.txt") << script;
        fs::create_directories(dir / "locate");
        const GameRun run =
            e2e::RunCommand(std::string(KT_GAME_BINARY) + " --headless --data-dir " + Quoted(dir / "locate") +
                            " --script " + Quoted(dir / "locate.txt") + " 2>/dev/null");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::map<std::string, std::pair<int, int>> points;
        std::istringstream lines(run.output);
        std::string word, path;
        int x = 0, y = 0;
        while (lines >> word >> path >> x >> y)
            if (word == "locate")
                points[path] = {x, y};
        return points;
    }

    std::string Xdotool(const std::string& args) {
        return e2e::RunCommand("timeout 30 xdotool " + args + " 2>&1").output;
    }

    // Clicks the game pixel (x, y) of the window with the X server's own pointer.
    void Click(std::pair<int, int> at) {
        // The picture is scaled into the window, keeping its shape (letterboxed).
        const double s = std::min(width / 540.0, height / 960.0);
        const int x = static_cast<int>(std::lround((width - 540 * s) / 2 + at.first * s));
        const int y = static_cast<int>(std::lround((height - 960 * s) / 2 + at.second * s));
        Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                " click 1");
    }

    bool Recorded(const std::string& line, double seconds = 30) {
        return WaitUntil([&] { return ReadText(dir / "window.rec").find("\n" + line) != std::string::npos; },
                         seconds);
    }

    fs::path dir;
    pid_t xvfb = -1, windowManager = -1, game = -1;
    std::string display, window, saveKey;
    int width = 540, height = 960;
};

TEST_F(WindowRecording, APlayedSessionReplaysHeadlessToTheSameSave) {
    const std::string content = "UI/Building/Viewport/Content/";
    auto points = TapPoints("wait 1\nlocate " + content + "Barrier/Enable/UnlockCash\ntap " + content +
                            "Barrier/Enable/UnlockCash\nwait 0.5\nlocate " + content +
                            "Kitchen_0/Tap\nlocate " + content + "Elevator/Tap\nlocate " + content +
                            "Restaurant/Tap\nlocate UI/TopBar/Settings\n" +
                            "tap UI/TopBar/Settings\nwait 0.5\nlocate UI/SettingPopup/Popup/Panel/Close\n");
    ASSERT_EQ(points.size(), 6u);

    fs::create_directories(dir / "window");
    game = Spawn(
        {KT_GAME_BINARY, "--data-dir", (dir / "window").string(), "--record", (dir / "window.rec").string()});
    ASSERT_GT(game, 0);
    window = Xdotool("search --sync --onlyvisible --name 'Kitchen Tower'");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty());
    std::istringstream geometry(Xdotool("getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("WIDTH=", 0) == 0)
            width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0)
            height = std::stoi(line.substr(7));
    }
    // The head is written on the game scene's first frame.
    ASSERT_TRUE(Recorded("recorded save new")) << ReadText(dir / "window.rec");

    // The player opens the first floor and sends each station off, one after the other.
    for (const char* button :
         {"Barrier/Enable/UnlockCash", "Kitchen_0/Tap", "Elevator/Tap", "Restaurant/Tap"}) {
        Click(points.at(content + button));
        ASSERT_TRUE(Recorded("tap " + content + button)) << ReadText(dir / "window.rec");
    }
    // Scrolls down the building.
    const std::pair<int, int> building = points.at(content + "Kitchen_0/Tap");
    Xdotool("mousemove --window " + window + " " + std::to_string(building.first) + " " +
            std::to_string(building.second) + " click 5 click 5");
    // The settings, open and closed again: the scroll is written before the tap that follows it.
    Click(points.at("UI/TopBar/Settings"));
    ASSERT_TRUE(Recorded("tap UI/TopBar/Settings")) << ReadText(dir / "window.rec");
    // The settings grow in over a few frames; a click before the button is in place misses it, and
    // the player clicks again.
    bool closed = false;
    for (int i = 0; i < 10 && !closed; ++i) {
        Click(points.at("UI/SettingPopup/Popup/Panel/Close"));
        closed = Recorded("tap UI/SettingPopup/Popup/Panel/Close", 1);
    }
    ASSERT_TRUE(closed) << ReadText(dir / "window.rec");
    // And quits (SIGTERM counts as closing the window).
    ::kill(game, SIGTERM);
    int status = 0;
    ::waitpid(game, &status, 0);
    game = -1;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const std::string recording = ReadText(dir / "window.rec");
    EXPECT_NE(recording.find("\nscroll UI/Building/Viewport "), std::string::npos) << recording;
    EXPECT_LT(recording.find("\nscroll UI/Building/Viewport "), recording.find("\ntap UI/TopBar/Settings\n"));
    EXPECT_NE(recording.find("\nquit\nexpect-save sha256:"), std::string::npos) << recording;
    const std::string saved = e2e::ReadStoredSave(dir / "window", saveKey);
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(recording.find(saved), std::string::npos) << "the recording ends with the save the window left";

    fs::create_directories(dir / "replay");
    const GameRun replay = e2e::RunGame("--headless --data-dir " + Quoted(dir / "replay") + " --script " +
                                        Quoted(dir / "window.rec"));
    EXPECT_EQ(replay.exitCode, 0) << replay.output << "\n" << recording;
    EXPECT_EQ(e2e::ReadStoredSave(dir / "replay", saveKey), saved);
}

} // namespace
