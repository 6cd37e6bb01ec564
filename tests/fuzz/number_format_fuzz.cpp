// The number and money formatters with any double (NaN, the infinities, the extremes, any bit
// pattern): none crashes, and the general form of a finite number reads back finite and close.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/culture_converter.h"
#include "foundation/helper_funcs_format.h"
#include "foundation/number_text.h"
#include "fuzz_input.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const double value = in.Raw<double>();
    const std::uint8_t extra = in.Byte();

    char out[kNumberTextMax];
    const std::size_t length = WriteGeneral(value, out);
    FUZZ_CHECK(length > 0 && length <= kNumberTextMax);
    const std::string general = FormatGeneral(value);
    FUZZ_CHECK(general == std::string(out, length));
    if (std::isfinite(value)) {
        const double back = CultureConverter::ToDouble(general);
        FUZZ_CHECK(std::isfinite(back));
        FUZZ_CHECK(std::fabs(back - value) <= std::fabs(value) * 1e-14);
    }
    (void)FormatFixed(value, extra % 16);
    (void)HelperFuncs::AutoDoubleCash(value);
    (void)HelperFuncs::AutoDoubleCash(value, in.Raw<double>());
    (void)HelperFuncs::AutoDoubleCash45(value);
    (void)HelperFuncs::AutoDoubleCashOld(value);
    (void)HelperFuncs::AutoDoubleCashEx(value);
    (void)HelperFuncs::DoubleCashUp(value);
    (void)HelperFuncs::NumberToDotNumber(in.Raw<int>());
    try {
        (void)HelperFuncs::CurrencyToStringStart0(extra % 4, value);
        (void)HelperFuncs::CurrencyToStringStart1(extra % 4, in.Rest());
    } catch (const std::invalid_argument&) {
    } catch (const std::overflow_error&) {
    }
    return 0;
}
