#pragma once
// Reading a whole file that came from outside (a save to import) without trusting it: only a
// regular file is read, never a device (/dev/zero never ends), a pipe or FIFO (which may never
// deliver), or a folder; a file larger than the bound is refused before its first byte is read;
// and the read gives up at its deadline.
#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// The file's bytes as they are; empty with *error saying why (naming the file), e.g.
// "cannot read /tmp/p: it is a FIFO, not a regular file".
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, int deadlineMs,
                                           std::string* error);

// Why a file of bytes is not read under the bound maxBytes ("it holds 5000000 bytes, more than the
// 4 MiB a save may have"); also said by a file chooser that knows a file's size before reading it.
std::string TooLargeText(unsigned long long bytes, std::size_t maxBytes);

} // namespace platform
