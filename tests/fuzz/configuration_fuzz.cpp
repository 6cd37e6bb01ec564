// The balance loader against any file: a refusal names the file, and a record it accepts writes
// itself back in a form that loads to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quiet_log.h"
#include "state/configuration_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    Configuration configuration;
    try {
        configuration = ParseConfiguration(text, "configuration.json");
    } catch (const ConfigError& e) {
        FUZZ_CHECK(e.File() == "configuration.json");
        return 0;
    }
    const std::string written = ConfigurationToJson(configuration);
    Configuration again;
    try {
        again = ParseConfiguration(written, "written");
    } catch (const ConfigError& e) {
        std::fprintf(stderr, "an accepted record does not load back: %s\n", e.what());
        std::abort();
    }
    FUZZ_CHECK(ConfigurationToJson(again) == written);
    return 0;
}
