#pragma once
// A small file system of the test's own, for what the store does when its disk is full or
// read-only: a tmpfs of a few hundred KiB mounted in a mount namespace of this process (so it
// vanishes with the process and nothing else sees it). Needs root; without it Mount() says why
// and the test skips.
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/temp_dir.h"

class SmallDisk {
public:
    ~SmallDisk() {
        if (mounted)
            ::umount2(root.c_str(), MNT_DETACH);
    }

    // Mounts a tmpfs of kib KiB; false with why set when this process may not.
    bool Mount(int kib, std::string& why) {
        if (::geteuid() != 0) {
            why = "needs root to mount a small file system";
            return false;
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why = std::string("cannot make a mount namespace: ") + std::strerror(errno);
            return false;
        }
        root = dir.Path("disk");
        std::filesystem::create_directories(root);
        const std::string options = "size=" + std::to_string(kib) + "k";
        if (::mount("tmpfs", root.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return false;
        }
        mounted = true;
        return true;
    }

    std::string Path(const std::string& name) const { return root + "/" + name; }

    bool Remount(bool readOnly) {
        return ::mount("tmpfs", root.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr) == 0;
    }

    // Takes all the space that is left, in a file of its own.
    void Fill() {
        std::ofstream filler(Path("filler"), std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            ;
    }
    // Takes all but about `bytes` of what is left.
    void FillLeaving(long long bytes) {
        struct statvfs fs {};
        if (::statvfs(root.c_str(), &fs) != 0)
            return;
        const long long take =
            static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize) - bytes;
        std::ofstream filler(Path("filler"), std::ios::binary);
        const std::string block(4096, 'f');
        for (long long done = 0; done + 4096 <= take; done += 4096)
            filler.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    void Unfill() { std::filesystem::remove(Path("filler")); }

private:
    TempDir dir;
    std::string root;
    bool mounted = false;
};
