// The save as a file, through the kitchen-tower binary on a real store in a data folder of its
// own: --export-save writes what the store holds, --import-save takes a file only once it passes
// the checks of a stored save and holds only what a game reaches, keeps the save it replaces as a
// backup, and refuses a bad file (or a device, a FIFO, a file too large) naming the fault,
// replacing nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "binary_run.h"
#include "state/configuration_loader.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary, so the text can be compared byte for byte with the stored save. A file that
// cannot be opened gives an empty text, not an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Each test gets a data folder of its own, and the helpers run the binary on it or read its store
// directly, so what a command claims can be checked against what is stored.
class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        // For a test with parameters the name contains a slash, as in
        // "NamingTheFaultAndReplacingNothing/NotJson", so the path gains a level and
        // create_directories has to make both.
        dir = fs::temp_directory_path() /
              ("kt-savefile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        key = LoadConfiguration(std::string(KT_CONTENT_DIR) + "/configuration.json").general.dataName;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The folder and the arguments go onto the command line unquoted, so paths given here must
    // hold no blanks.
    e2e::GameRun Game(const std::string& args) {
        return e2e::RunGame("--data-dir " + dir.string() + " " + args);
    }
    // A short headless run, which leaves a new game's save in the store.
    void PlayOnce() {
        e2e::GameRun r = Game("--headless --seconds 0.5");
        // A failed ASSERT leaves only this helper; the calling test carries on with whatever the
        // store holds.
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
    std::string Stored(const std::string& k) const { return e2e::ReadStoredSave(dir, k); }
    // Slots run from 1 to 3, and slot n is stored under the save's key followed by ".backup." and
    // n.
    std::string Backup(int n) const { return e2e::ReadStoredBackup(dir, key, n); }
    // A snapshot to compare before and after a command; element n - 1 is slot n.
    std::vector<std::string> Backups() const { return {Backup(1), Backup(2), Backup(3)}; }

    fs::path dir;
    std::string key;
};

// Follows one save out of the store, through an edit and back in, then checks the backup, a second
// export and a game started from it.
TEST_F(SaveFile, ExportThenImportRoundTripsAndKeepsTheReplacedSave) {
    PlayOnce();
    const std::string before = Stored(key);
    // Everything below compares with this text, and an empty one would mean the first run had
    // stored nothing.
    ASSERT_FALSE(before.empty());

    const fs::path file = dir / "save.json";
    e2e::GameRun out = Game("--export-save " + file.string());
    ASSERT_EQ(out.exitCode, 0) << out.output;
    EXPECT_EQ(ReadFile(file), before); // the very text the store holds

    // The file edited elsewhere comes back as the save, byte for byte.
    nlohmann::json edited = nlohmann::json::parse(ReadFile(file));
    // Both values are within what an import accepts, so the edited file differs from a good save
    // only in its balances.
    edited["cash"] = 123456.5;
    edited["diamond"] = 77;
    const std::string text = edited.dump();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    // Taken before the import, since playing and quitting has already filled a slot. Only a
    // comparison can tell which one the import used.
    const std::vector<std::string> backups = Backups();
    e2e::GameRun in = Game("--import-save " + file.string());
    ASSERT_EQ(in.exitCode, 0) << in.output;
    EXPECT_EQ(Stored(key), text);
    // The replaced save took one backup slot (the quit's backup stays), which the output names.
    int changed = 0;
    // The loop does not assume which slot is taken. If slot 2 changed, it must hold the old save,
    // and the output must name the key ending in ".backup.2".
    for (int n = 1; n <= 3; ++n) {
        if (Backup(n) == backups[n - 1])
            continue;
        ++changed;
        EXPECT_EQ(Backup(n), before) << n;
        EXPECT_NE(in.output.find("kept under \"" + key + ".backup." + std::to_string(n) + "\""),
                  std::string::npos)
            << in.output;
    }
    // Exactly one: none would mean the old save was lost, and more than one that other backups
    // were moved or overwritten.
    EXPECT_EQ(changed, 1);

    // The game starts from it, and exporting gives it back unchanged.
    const fs::path again = dir / "again.json";
    // Exported before the game is played again, because a run stores a save of its own and the
    // text would no longer match.
    ASSERT_EQ(Game("--export-save " + again.string()).exitCode, 0);
    EXPECT_EQ(ReadFile(again), text);
    std::ofstream(dir / "print.txt") << "wait 0.5\nprint UI/TopBar/Diamond/Value\n";
    e2e::GameRun played = Game("--headless --script " + (dir / "print.txt").string());
    ASSERT_EQ(played.exitCode, 0) << played.output;
    // 77 is the number of diamonds written into the edited file, now shown by the running game.
    EXPECT_NE(played.output.find("77\n"), std::string::npos) << played.output;
}

// No game is played first, so the store has no save.
TEST_F(SaveFile, ExportWithoutASaveIsRefused) {
    const fs::path file = dir / "save.json";
    e2e::GameRun r = Game("--export-save " + file.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("there is no saved game to export yet"), std::string::npos) << r.output;
    // A refused export leaves no empty file behind that could be mistaken for a save.
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SaveFile, ExportIntoAMissingFolderIsRefused) {
    // With a save in the store, the missing folder is the only reason left to refuse.
    PlayOnce();
    const fs::path file = dir / "no" / "such" / "save.json";
    e2e::GameRun r = Game("--export-save " + file.string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // The message must carry both the path and the system's own reason.
    EXPECT_NE(r.output.find("cannot write " + file.string() + ": No such file or directory"),
              std::string::npos)
        << r.output;
}

// One file that import must refuse. Both makers are plain function pointers, so the lambdas in the
// table cannot capture anything and get what they need as arguments.
struct BadFile {
    const char* name;
    // The file's text, made from a good save's; none: no file at all.
    std::optional<std::string> (*make)(const std::string& good);
    // A part of the expected output, enough to tell this fault from the others.
    const char* mentions;
    // Something other than a file of that text to import, made in the test's folder.
    fs::path (*other)(const fs::path& dir) = nullptr;
};

// Changes one value, found by a JSON pointer: "/restaurant/0/elevator/cash" is the cash of the
// first restaurant's elevator. A member that is not there would be added, not reported, so a
// misspelt pointer yields a save with an extra field.
std::optional<std::string> Edited(const std::string& good, const char* pointer, const nlohmann::json& value) {
    nlohmann::json j = nlohmann::json::parse(good);
    j[nlohmann::json::json_pointer(pointer)] = value;
    return j.dump();
}

// Fills the make column for rows that bring their own path. The test looks at other first, so it
// is not called for them.
std::optional<std::string> Unused(const std::string&) {
    return std::nullopt;
}

// Takes WithParamInterface and not TestWithParam, because SaveFile is already a Test and a second
// Test base would make the class ambiguous.
class ImportRefuses : public SaveFile, public ::testing::WithParamInterface<BadFile> {};

// Runs once per row: a good save is stored, the bad file is imported, and the store must come out
// as it was.
TEST_P(ImportRefuses, NamingTheFaultAndReplacingNothing) {
    PlayOnce();
    const std::string before = Stored(key);
    const std::vector<std::string> backups = Backups();
    // When a row gives neither a path nor a text, no file is written and this path leads nowhere;
    // that is the MissingFile case.
    fs::path file = dir / "bad.json";
    if (GetParam().other)
        file = GetParam().other(dir);
    else if (std::optional<std::string> text = GetParam().make(before))
        std::ofstream(file, std::ios::binary) << *text;

    e2e::GameRun r = Game("--import-save " + file.string());

    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(GetParam().mentions), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing was replaced"), std::string::npos) << r.output;
    EXPECT_EQ(Stored(key), before);
    // The backups are compared as well: a refusal has to come before the current save is copied to
    // a slot, or bad files would push out good backups.
    EXPECT_EQ(Backups(), backups);
}

// Rows built from the good save change one thing, so only that fault can be named. EightMiB adds 8
// × 1,048,576 = 8,388,608 blanks, which JSON allows after a value, leaving size as the only fault.
// In CashNotANumber the text "NaN" is refused as a number that is not finite, unlike "plenty",
// which is refused as a text.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRefuses,
                         ::testing::Values(
                             BadFile{"NotJson",
                                     [](const std::string&) -> std::optional<std::string> {
                                         // No JSON value starts with "m", so parsing fails on the
                                         // very first character.
                                         return "my save, honest";
                                     },
                                     "is not valid JSON: parse error at line 1, column 1"},
                             BadFile{"TrailingText",
                                     [](const std::string& good) -> std::optional<std::string> {
                                         return good + "\n{}";
                                     },
                                     "parse error at line 2, column 1"},
                             BadFile{"FieldOfTheWrongKind",
                                     [](const std::string& good) -> std::optional<std::string> {
                                         nlohmann::json j = nlohmann::json::parse(good);
                                         // The text is still valid JSON, so it parses and is
                                         // caught by the check of each field's kind.
                                         j["restaurant"][0]["elevator"]["cash"] = "plenty";
                                         return j.dump();
                                     },
                                     "restaurant[0].elevator.cash must be a number, not a text"},
                             BadFile{"NoActiveRestaurant",
                                     [](const std::string& good) -> std::optional<std::string> {
                                         nlohmann::json j = nlohmann::json::parse(good);
                                         // The new game has one restaurant, so 4 matches none,
                                         // though the field is a number as it should be.
                                         j["targetRestaurant"] = 4;
                                         return j.dump();
                                     },
                                     "targetRestaurant 4 names none of its 1 restaurants"},
                             BadFile{"EmptyFile",
                                     [](const std::string&) -> std::optional<std::string> { return ""; },
                                     "is not valid JSON"},
                             BadFile{"MissingFile",
                                     [](const std::string&)
                                         -> std::optional<std::string> { return std::nullopt; },
                                     "cannot read"},
                             // Files that never end, or never come: refused before a byte is read, at once.
                             BadFile{"DevZero", Unused,
                                     "cannot read /dev/zero: it is a device, not a regular file",
                                     [](const fs::path&) { return fs::path("/dev/zero"); }},
                             BadFile{"Fifo", Unused, "it is a FIFO, not a regular file",
                                     [](const fs::path& dir) {
                                         // Nothing ever writes to this FIFO. Opening it for
                                         // reading in the usual way would wait for a writer, and
                                         // the test would hang instead of failing.
                                         const fs::path fifo = dir / "save.fifo";
                                         // EXPECT and not ASSERT, as the lambda has to return a
                                         // path.
                                         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                                         return fifo;
                                     }},
                             BadFile{"EightMiB",
                                     [](const std::string& good)
                                         -> std::optional<
                                             std::string> { return good + std::string(8u << 20, ' '); },
                                     "more than the 4 MiB a save may have"},
                             // Balances no game reaches.
                             BadFile{"NegativeDiamonds",
                                     [](const std::string& g) { return Edited(g, "/diamond", -5); },
                                     "diamond must be 0 or more, not -5"},
                             BadFile{"NegativeCash",
                                     [](const std::string& g) { return Edited(g, "/cash", -1e9); },
                                     "cash must be 0 or more, not -1e+09"},
                             BadFile{"CashNotANumber",
                                     [](const std::string& g) { return Edited(g, "/cash", "NaN"); },
                                     "cash must be a finite number, not nan"},
                             BadFile{"NegativePile",
                                     [](const std::string&
                                            g) { return Edited(g, "/restaurant/0/elevator/cash", -2.5); },
                                     "restaurant[0].elevator.cash must be 0 or more, not -2.5"},
                             BadFile{
                                 "LevelPastTheCap",
                                 [](const std::string&
                                        g) { return Edited(g, "/restaurant/0/restaurant/level", 1000000); },
                                 "restaurant[0].restaurant.level must be from 1 to "}),
                         [](const ::testing::TestParamInfo<BadFile>& row) {
                             // Names each test after its row. The name also becomes part of the
                             // temporary folder's path, so it must suit a file name.
                             return std::string(row.param.name);
                         });

TEST_F(SaveFile, ImportIntoAFreshFolderNeedsNoSaveToReplace) {
    // The game is played only to obtain a valid file to import.
    PlayOnce();
    const fs::path file = dir / "save.json";
    ASSERT_EQ(Game("--export-save " + file.string()).exitCode, 0);
    // The folder is not created here, so the import has to manage with a path that does not exist
    // yet.
    const fs::path other = dir / "other";
    e2e::GameRun r = e2e::RunGame("--data-dir " + other.string() + " --import-save " + file.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(e2e::ReadStoredSave(other, key), ReadFile(file));
    // There was no save to replace, so the first backup slot must read as empty.
    EXPECT_EQ(e2e::ReadStoredSave(other, key + ".backup.1"), "");
}

} // namespace
