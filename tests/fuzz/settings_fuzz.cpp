// Both readers of settings.json against any file: they accept it or refuse it with a message
// naming the file, never anything else.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/app_settings.h"
#include "fuzz_input.h"
#include "net/service_settings.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const AppSettings app = ParseAppSettings(text, "settings.json");
        FUZZ_CHECK(app.autoSaveSeconds >= 0 && app.loadingSeconds > 0);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("settings.json", 0) == 0);
    }
    try {
        const ServiceSettings service = ParseServiceSettings(text, "settings.json");
        FUZZ_CHECK(!service.payCenterUrl.empty() && service.maxAnswerBytes > 0);
    } catch (const std::runtime_error& e) {
        FUZZ_CHECK(std::string(e.what()).rfind("settings.json", 0) == 0);
    }
    return 0;
}
