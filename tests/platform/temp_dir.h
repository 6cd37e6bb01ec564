/*
 * Makes a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#pragma once
// A fresh folder per test under the system's temp folder, removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kt-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in place.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temp folder");
        root = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal does not throw from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string Path(const std::string& relative) const { return (root / relative).string(); }

private:
    std::filesystem::path root;
};
