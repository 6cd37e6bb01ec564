#pragma once
// A content folder around the tiny balance of this folder (tiny_configuration.json, with the
// shipped settings and shop), made in a fresh temporary folder and removed afterwards.
//
// The tiny balance is made to be worked out by hand: a billion in cash at the start, so every
// price is paid at the first look; four floors with a barrier under floor 2 whose removal takes
// 60 s (20 s off per advert); cooks, cabin and waiters that cover any way in one frame, a cook's
// load of 100 cooked in exactly 10 s (no growth per level), loading that takes next to nothing;
// every station tops out at level 5.
#include <filesystem>
#include <string>
#include <unistd.h>

class TinyBalance {
public:
    TinyBalance() {
        namespace fs = std::filesystem;
        folder = fs::temp_directory_path() / ("kt-balance-" + std::to_string(getpid()) + "-" +
                                              std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(folder);
        fs::copy_file(KT_TINY_BALANCE, folder / "configuration.json");
        fs::copy_file(std::string(KT_CONTENT_DIR) + "/settings.json", folder / "settings.json");
        fs::copy_file(std::string(KT_CONTENT_DIR) + "/shop.json", folder / "shop.json");
    }
    ~TinyBalance() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    TinyBalance(const TinyBalance&) = delete;
    TinyBalance& operator=(const TinyBalance&) = delete;

    std::string Dir() const { return folder.string(); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

private:
    std::filesystem::path folder;
};
