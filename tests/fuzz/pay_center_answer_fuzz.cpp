// The payment centre's answer records: the first byte picks the record, the rest is the body. A
// parse either raises or gives a record that writes itself back and reads to the same text.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "foundation/crypto/crypto_error.h"
#include "fuzz_input.h"
#include "paycenter/pay_center_responses.h"
#include "quiet_log.h"

namespace {

using namespace NetWorkPayC;

template <class T> void RoundTrip(const std::string& body) {
    T record;
    try {
        record = PayCenterResponse::ToObject<T>(body);
    } catch (const std::exception&) {
        return;
    }
    const std::string written = record.ToJson();
    const T again = PayCenterResponse::ToObject<T>(written);
    FUZZ_CHECK(again.ToJson() == written);
    FUZZ_CHECK(again.Status() == record.Status());
    if constexpr (std::is_same_v<T, LaunchCreditCardResponse>) {
        try {
            (void)record.data.HelperToJavaScript();
        } catch (const CryptoError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const std::uint8_t selector = in.Byte();
    const std::string body = in.Rest();
    switch (selector % 6) {
    case 0:
        RoundTrip<PayCenterResponse>(body);
        break;
    case 1:
        RoundTrip<LaunchPaypalResponse>(body);
        break;
    case 2:
        RoundTrip<LaunchCreditCardResponse>(body);
        break;
    case 3:
        RoundTrip<GetMerchantResponse>(body);
        break;
    case 4:
        RoundTrip<LaunchApplePayResponse>(body);
        break;
    default:
        RoundTrip<QueryOrderResponse>(body);
        break;
    }
    return 0;
}
