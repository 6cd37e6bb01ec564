// The number and money formatters with any double (NaN, the infinities, the extremes, any bit
// pattern): none crashes, the general form of a finite number reads back finite and close, and
// the cash text in scientific notation is a mantissa from 1.00 to 9.99 that reads back within its
// rounding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/culture_converter.h"
#include "foundation/game_utilities.h"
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
    if (std::isfinite(value) && value >= 1000) {
        using Currencies = GameUtilities::Currencies;
        Currencies::Text text;
        Currencies::notation = Currencies::Notation::Scientific;
        const std::string scientific(Currencies::Convert(value, text));
        Currencies::notation = Currencies::Notation::ShortScale;
        FUZZ_CHECK(scientific.size() >= 6 && scientific[1] == '.' && scientific[4] == 'e');
        FUZZ_CHECK(scientific[0] >= '1' && scientific[0] <= '9');
        const double back = CultureConverter::ToDouble(scientific);
        // Only the largest doubles round up past the double range ("1.80e308").
        FUZZ_CHECK(std::isfinite(back) ? std::fabs(back - value) <= value * 0.005 : value > 1.795e308);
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
