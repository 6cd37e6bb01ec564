// The save reader against any stored text: it never crashes, and what it reads it writes in a
// form that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quiet_log.h"
#include "state/database_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<Database> read = DatabaseFromJson(text, &error);
    if (!read) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const std::string written = DatabaseToJson(*read);
    const std::optional<Database> again = DatabaseFromJson(written, &error);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(DatabaseToJson(*again) == written);
    return 0;
}
