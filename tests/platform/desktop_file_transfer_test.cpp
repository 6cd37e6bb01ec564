// The desktop's file transfer on a real folder and with real chooser programs (a shell standing in
// for zenity: it prints a path, or exits without one as a closed chooser does): what is offered
// lands whole and never over a file the player has; what is picked arrives as its bytes, bounded
// like every file from outside; every request is answered exactly once, and only from Poll.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <sstream>

#include "platform/file_transfer.h"
#include "temp_dir.h"

namespace {

using platform::FileTransferResult;
using Outcome = platform::FileTransferResult::Outcome;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A chooser that runs the shell line.
std::vector<std::string> Shell(const std::string& line) {
    return {"/bin/sh", "-c", line};
}

struct Answers {
    std::vector<FileTransferResult> got;
    platform::FileTransfer::Done Take() {
        return [this](const FileTransferResult& r) { got.push_back(r); };
    }
};

TEST(DesktopFileTransfer, AnOfferLandsWholeUnderItsNameAndNeverOverAFileThere) {
    TempDir dir;
    const std::string downloads = dir.Path("Downloads");
    ::mkdir(downloads.c_str(), 0700);
    std::ofstream(downloads + "/save.json") << "the player's own file";
    auto files = platform::MakeDesktopFileTransfer(downloads + "/", {}, true);
    Answers first, second;
    const std::string bytes = std::string(100000, 'x') + "\n{\"cash\": 1}";
    ASSERT_TRUE(files->Offer("save.json", "application/json", bytes, first.Take()));
    ASSERT_TRUE(files->Offer("save.json", "application/json", "second", second.Take()));
    EXPECT_TRUE(first.got.empty() && second.got.empty()) << "answered before Poll";
    files->Poll();
    ASSERT_EQ(first.got.size(), 1u);
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_TRUE(first.got[0].ok()) << first.got[0].error;
    EXPECT_TRUE(second.got[0].ok()) << second.got[0].error;
    EXPECT_EQ(ReadAll(downloads + "/save.json"), "the player's own file");
    // Both numbered after the one that was there (which of them first is the threads' race),
    // each with its own bytes.
    std::vector<std::string> names = {first.got[0].name, second.got[0].name};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"save (2).json", "save (3).json"}));
    EXPECT_EQ(first.got[0].where, downloads);
    EXPECT_TRUE(ReadAll(downloads + "/" + first.got[0].name) == bytes)
        << "the first offer's file is not its bytes";
    EXPECT_EQ(ReadAll(downloads + "/" + second.got[0].name), "second");
    files->Poll();
    EXPECT_EQ(first.got.size() + second.got.size(), 2u) << "answered twice";
}

TEST(DesktopFileTransfer, AnOfferThatCannotBeWrittenFailsSayingWhereAndLeavesNothing) {
    TempDir dir;
    Answers answers;
    auto files = platform::MakeDesktopFileTransfer(dir.Path("no/such/folder"), {}, true);
    ASSERT_TRUE(files->Offer("save.json", "application/json", "{}", answers.Take()));
    files->Poll();
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].outcome, Outcome::Failed);
    EXPECT_NE(answers.got[0].error.find("cannot write " + dir.Path("no/such/folder/save.json")),
              std::string::npos)
        << answers.got[0].error;

    // A folder that cannot be written into (unless the tests run as root, who writes anywhere).
    if (::geteuid() != 0) {
        ::mkdir(dir.Path("locked").c_str(), 0500);
        auto locked = platform::MakeDesktopFileTransfer(dir.Path("locked"), {}, true);
        ASSERT_TRUE(locked->Offer("save.json", "application/json", "{}", answers.Take()));
        locked->Poll();
        ASSERT_EQ(answers.got.size(), 2u);
        EXPECT_EQ(answers.got[1].outcome, Outcome::Failed);
    }

    // A name with a folder in it is refused at once, with no answer to follow.
    std::string why;
    EXPECT_FALSE(files->Offer("../save.json", "application/json", "{}", answers.Take(), &why));
    EXPECT_FALSE(why.empty());
}

struct Pick {
    const char* name;
    std::string (*line)(const TempDir& dir); // the chooser's shell line
    Outcome outcome;
    const char* mentions; // in the error, or the bytes when Done
};

class DesktopFileChooser : public ::testing::TestWithParam<Pick> {};

TEST_P(DesktopFileChooser, AnswersWhatThePlayerPicked) {
    TempDir dir;
    std::ofstream(dir.Path("good.json")) << R"({"cash": 5})";
    std::ofstream(dir.Path("big.json")) << std::string(2000, ' ');
    ::mkfifo(dir.Path("fifo").c_str(), 0600);
    auto files = platform::MakeDesktopFileTransfer(dir.Path(""), Shell(GetParam().line(dir)), true);
    Answers answers;
    ASSERT_TRUE(files->Open(".json", 1000, answers.Take()));
    files->Poll();
    ASSERT_EQ(answers.got.size(), 1u);
    const FileTransferResult& r = answers.got[0];
    EXPECT_EQ(r.outcome, GetParam().outcome) << r.error;
    if (r.ok()) {
        EXPECT_EQ(r.bytes, GetParam().mentions);
        EXPECT_EQ(r.name, "good.json");
    } else {
        EXPECT_NE(r.error.find(GetParam().mentions), std::string::npos) << r.error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopFileChooser,
    ::testing::Values(
        Pick{"AFile", [](const TempDir& d) { return "echo '" + d.Path("good.json") + "'"; }, Outcome::Done,
             R"({"cash": 5})"},
        Pick{"ClosedWithoutAFile", [](const TempDir&) { return std::string("exit 1"); }, Outcome::Cancelled,
             ""},
        Pick{"PrintedNothing", [](const TempDir&) { return std::string("exit 0"); }, Outcome::Cancelled, ""},
        Pick{"TooLarge", [](const TempDir& d) { return "echo '" + d.Path("big.json") + "'"; },
             Outcome::Failed, "it holds 2000 bytes, more than the 1000 bytes a save may have"},
        Pick{"ADevice", [](const TempDir&) { return std::string("echo /dev/zero"); }, Outcome::Failed,
             "it is a device, not a regular file"},
        Pick{"AFifoNobodyWrites", [](const TempDir& d) { return "echo '" + d.Path("fifo") + "'"; },
             Outcome::Failed, "it is a FIFO"},
        Pick{"Gone", [](const TempDir& d) { return "echo '" + d.Path("gone.json") + "'"; }, Outcome::Failed,
             "No such file"}),
    [](const ::testing::TestParamInfo<Pick>& row) { return std::string(row.param.name); });

TEST(DesktopFileTransfer, ASecondAskEndsTheOpenChooserAsACancel) {
    TempDir dir;
    std::ofstream(dir.Path("good.json")) << "{}";
    // The first chooser would wait a minute; the second ask must not wait for it.
    auto files = platform::MakeDesktopFileTransfer(
        dir.Path(""),
        Shell("if [ -e '" + dir.Path("asked") + "' ]; then echo '" + dir.Path("good.json") +
              "'; else touch '" + dir.Path("asked") + "'; exec sleep 60; fi"),
        true);
    Answers first, second;
    ASSERT_TRUE(files->Open(".json", 1000, first.Take()));
    // Until the first chooser is up.
    for (int i = 0; i < 500 && !std::ifstream(dir.Path("asked")).good(); ++i)
        ::usleep(10000);
    ASSERT_TRUE(files->Open(".json", 1000, second.Take()));
    files->Poll();
    ASSERT_EQ(first.got.size(), 1u);
    EXPECT_EQ(first.got[0].outcome, Outcome::Cancelled);
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_TRUE(second.got[0].ok()) << second.got[0].error;
    EXPECT_EQ(second.got[0].bytes, "{}");
}

TEST(DesktopFileTransfer, WithoutAChooserOpenSaysSoAndAnswersNothing) {
    TempDir dir;
    auto files = platform::MakeDesktopFileTransfer(dir.Path(""), {}, true);
    Answers answers;
    std::string why;
    EXPECT_FALSE(files->Open(".json", 1000, answers.Take(), &why));
    EXPECT_NE(why.find("--import-save"), std::string::npos) << why;
    files->Poll();
    EXPECT_TRUE(answers.got.empty());

    // A chooser program that is not there fails once, naming it.
    auto missing = platform::MakeDesktopFileTransfer(dir.Path(""), {"kt-no-such-chooser"}, true);
    ASSERT_TRUE(missing->Open(".json", 1000, answers.Take()));
    missing->Poll();
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].outcome, Outcome::Failed);
    EXPECT_NE(answers.got[0].error.find("kt-no-such-chooser"), std::string::npos) << answers.got[0].error;
}

} // namespace
