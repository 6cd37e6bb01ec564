#pragma once
// Finding a program to start, as a shell would but without one: the desktop's helpers (the
// checkout's Chromium, the file chooser) are started by name with an argument vector.
#include <string>

namespace platform {

// True when path names a file this process may run (not a folder).
bool IsExecutableFile(const std::string& path);
// The first folder of PATH (else /usr/local/bin:/usr/bin:/bin) holding a program of that name,
// joined to it; empty when none does.
std::string FindOnPath(const std::string& name);

} // namespace platform
