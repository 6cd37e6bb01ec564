// The time helpers and clock texts with any number of seconds (NaN, the infinities, stamps far
// beyond the calendar): none crashes, and a stamp that formats parses back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/helper_funcs_format.h"
#include "foundation/server_time_tool.h"
#include "fuzz_input.h"
#include "platform/datetime.h"
#include "quiet_log.h"

// The first byte, taken modulo six, picks one group of helpers, so each input exercises one group
// and the remaining bytes supply its argument.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    switch (in.Byte() % 6) {
    case 0: {
        const double seconds = in.Raw<double>();
        char text[26];
        platform::FormatDateTime(seconds, text);
        FUZZ_CHECK(platform::FormatDateTime(seconds) == text);
        // Success alone is asked for, not the same number back, so a stamp whose text loses part
        // of its value still passes.
        FUZZ_CHECK(platform::ParseDateTime(text).has_value());
        break;
    }
    case 1: {
        const platform::LocalDateTime local = platform::ToLocal(in.Raw<double>());
        // The day is held only to 1-31, without regard to the month's own length.
        FUZZ_CHECK(local.month >= 1 && local.month <= 12 && local.day >= 1 && local.day <= 31);
        (void)platform::FromLocal(local);
        break;
    }
    case 2:
        (void)ServerTimeTool::TimeSpanToDateTime(in.Raw<long long>());
        break;
    case 3: {
        // Set must come before the conversion, which takes no argument and reads the stored server
        // time.
        ServerTimeTool::Set(in.Raw<double>());
        const platform::LocalDateTime utc = ServerTimeTool::ServerTimeToLocalDateTime();
        FUZZ_CHECK(utc.month >= 1 && utc.month <= 12);
        break;
    }
    case 4: {
        const std::string text = in.Rest();
        // A refusal counts as a pass; text that is accepted must give a finite number.
        if (const auto seconds = platform::ParseDateTime(text))
            FUZZ_CHECK(std::isfinite(*seconds));
        break;
    }
    default: {
        (void)HelperFuncs::SecondsToTimeString(in.Raw<int>());
        const float span = in.Raw<float>();
        (void)HelperFuncs::TimeSpanToIn24Hour(span);
        (void)HelperFuncs::TimeSpanToDate(span);
        (void)HelperFuncs::TimeSpanToFullDate(span);
        break;
    }
    }
    return 0;
}
