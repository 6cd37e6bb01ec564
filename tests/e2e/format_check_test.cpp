// The format check that ./test runs: it names every C++ file that differs from .clang-format,
// and only those.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "binary_run.h"

namespace fs = std::filesystem;

namespace {

// Found from the content directory, so the tests don't depend on the working directory.
const std::string kScript = std::string(KT_CONTENT_DIR) + "/../scripts/check-format.sh";

class FormatCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp with root still empty; TearDown runs all the same, and
        // removing an empty path does nothing.
        if (e2e::RunCommand("command -v clang-format >/dev/null").exitCode != 0)
            GTEST_SKIP() << "clang-format is not installed; scripts/setup.sh installs it";
        root = fs::temp_directory_path() / ("kt-format-" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    // An output stream doesn't create directories, so the parents are made first. The file is
    // closed on return, ready for Check.
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    // The script gets the temporary tree as its argument; its errors are merged in, so a file name
    // is found on either stream.
    e2e::GameRun Check() { return e2e::RunCommand(kScript + " " + root.string() + " 2>&1"); }
    fs::path root;
};

TEST_F(FormatCheck, PassesAFormattedTree) {
    Write("src/a/good.cpp", "int Answer() {\n    return 42;\n}\n");
    Write("tests/good_test.h", "#pragma once\nstruct S {\n    int x = 0;\n};\n");
    e2e::GameRun r = Check();
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// The badly formatted files are a .cpp under servers and a .h under bench; the one under docs is
// just as badly formatted but must go unnamed.
TEST_F(FormatCheck, FailsNamingOnlyTheFilesThatDiffer) {
    Write("src/a/good.cpp", "int Answer() {\n    return 42;\n}\n");
    Write("servers/x/bad.cpp", "int  Answer( ){return 42;}\n");
    Write("bench/bad.h", "struct S{int x=0;};\n");
    Write("docs/ignored.cpp", "int  NotChecked( ){return 0;}\n");
    e2e::GameRun r = Check();
    // Exactly 1, so a script that could not be run, which the shell reports as 126 or 127, doesn't
    // pass for a found difference.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("servers/x/bad.cpp"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("bench/bad.h"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("good.cpp"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ignored.cpp"), std::string::npos) << r.output;
}

} // namespace
