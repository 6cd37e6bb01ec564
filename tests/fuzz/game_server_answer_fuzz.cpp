// The game-server answer parser: the first byte picks the path (and with it the record), the rest
// is the answer's body. A parse never crashes, and an answer it reads writes itself back in a
// form that reads to the same code and text.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "net/http_resp_code.h"
#include "net/response_parser.h"
#include "quiet_log.h"

namespace {
// In the order the parser table binds them, then a path bound by prefix.
const char* const kPaths[] = {"charge/channel",
                              "charge/mall",
                              "charge/webview/commit",
                              "charge/create/credit_card",
                              "charge/recommend/channel",
                              "charge/form/commit",
                              "payment/user/channel",
                              "payment/order",
                              "payment/query",
                              "kyc/token",
                              "kyc/submit",
                              "kyc/info",
                              "kyc/reward",
                              "kyc/status",
                              "client/report",
                              "charge/create/paypal"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const std::string api = kPaths[in.Byte() % std::size(kPaths)];
    const std::string body = in.Rest();
    const auto parsed = NetWork::ResponseParser::ToObjectEx(api, body);
    if (!parsed || parsed->code == NetWork::HttpRespCode::SerializeFail)
        return 0;
    const std::string written = parsed->ToJson();
    const auto again = NetWork::ResponseParser::ToObjectEx(api, written);
    FUZZ_CHECK(again && again->code == parsed->code);
    FUZZ_CHECK(again->ToJson() == written);
    return 0;
}
