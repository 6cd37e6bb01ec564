// The game's store file damaged from outside between two runs: the game still starts, from the
// backup kept in the file beside it, says so, and keeps the damaged file whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "binary_run.h"
#include "platform/temp_dir.h"
#include "state/configuration_loader.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& store)> apply;
};

class DamagedStoreGame : public testing::TestWithParam<Damage> {
protected:
    void SetUp() override {
        key = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json").general.dataName;
        data = dir.Path("data");
    }
    e2e::GameRun Game(const std::string& args) {
        return e2e::RunGame("--data-dir " + data.string() + " " + args);
    }

    TempDir dir;
    fs::path data;
    std::string key;
};

TEST_P(DamagedStoreGame, StartsFromTheBackupFileAndSaysSo) {
    // A game with 4321 diamonds, quit once, so its quit backup is in the backup file.
    ASSERT_EQ(Game("--headless --seconds 0.5").exitCode, 0);
    nlohmann::json save = nlohmann::json::parse(e2e::ReadStoredSave(data, key));
    save["diamond"] = 4321;
    std::ofstream(dir.Path("save.json")) << save.dump();
    e2e::GameRun imported = Game("--import-save " + dir.Path("save.json"));
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    ASSERT_EQ(Game("--headless --seconds 0.5").exitCode, 0);

    const fs::path store = data / "prefs.sqlite3";
    GetParam().apply(store);
    const std::string damaged = Bytes(store);

    std::ofstream(dir.Path("look.txt"))
        << "print UI/Notification/Warning/Text\nprint UI/TopBar/Diamond/Value\n";
    e2e::GameRun r = Game("--headless --script " + dir.Path("look.txt"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Your last save was damaged; the game was restored from "), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\n4321\n"), std::string::npos) << r.output;

    // The damaged file is kept whole beside the new store, and the log says where.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().rfind("prefs.sqlite3.damaged-", 0) == 0 &&
            entry.path().string().find("-wal") == std::string::npos &&
            entry.path().string().find("-shm") == std::string::npos)
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << r.output;
    EXPECT_TRUE(Bytes(kept[0]) == damaged);
    EXPECT_NE(Bytes(data / "kitchen-tower.log").find(kept[0].string()), std::string::npos);
    // And the next start is a plain one, from the save restored into the new store.
    e2e::GameRun next = Game("--headless --script " + dir.Path("look.txt"));
    EXPECT_EQ(next.output.find("damaged"), std::string::npos) << next.output;
    EXPECT_NE(next.output.find("\n4321\n"), std::string::npos) << next.output;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, DamagedStoreGame,
    testing::Values(Damage{"CutToHalf", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
                    Damage{"Garbage",
                           [](const fs::path& f) {
                               std::ofstream(f, std::ios::binary | std::ios::trunc)
                                   << std::string(20000, '\x5A');
                           }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
