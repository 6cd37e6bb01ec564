// The readers that turn a back end's answer about an order into its verdict: the first byte picks
// the game server's commit answer or the payment centre's query answer, the rest is the body. A
// reader never crashes or throws, reads the same text to the same verdict, and says "paid" only
// for an answer that parses as a success whose order state is paid: diamonds are never credited
// on an error, an unreadable body or an order still under way.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_input.h"
#include "net/charge_responses.h"
#include "net/http_resp_code.h"
#include "net/response_parser.h"
#include "paycenter/pay_center_responses.h"
#include "purchase/settlement.h"
#include "quiet_log.h"

namespace {

bool Same(const SettlementAnswer& a, const SettlementAnswer& b) {
    return a.kind == b.kind && a.reason == b.reason;
}

void Commit(const std::string& body) {
    const auto parse = [&] { return NetWork::ResponseParser::ToObjectEx("charge/webview/commit", body); };
    const SettlementAnswer answer = ReadCommitAnswer(parse());
    FUZZ_CHECK(KindName(answer.kind) != nullptr);
    FUZZ_CHECK(Same(answer, ReadCommitAnswer(parse())));
    if (answer.kind == SettlementAnswer::Kind::Paid) {
        const auto parsed = parse();
        const auto commit = NetWork::As<NetWork::ChargeWebviewCommitResponse>(parsed);
        FUZZ_CHECK(parsed && parsed->code == NetWork::HttpRespCode::Succ && commit);
        FUZZ_CHECK(commit->data.status == static_cast<int>(NetWorkPayC::QueryOrderState::PaySuccess));
    }
}

void Query(const std::string& body) {
    const SettlementAnswer answer = ReadQueryAnswer(body);
    FUZZ_CHECK(KindName(answer.kind) != nullptr);
    FUZZ_CHECK(Same(answer, ReadQueryAnswer(body)));
    if (answer.kind == SettlementAnswer::Kind::Paid) {
        NetWorkPayC::QueryOrderResponse query;
        try {
            query = NetWorkPayC::PayCenterResponse::ToObject<NetWorkPayC::QueryOrderResponse>(body);
        } catch (const std::exception&) {
            FUZZ_CHECK(!"a body the parser refuses was read as paid");
        }
        FUZZ_CHECK(!query.IsFailed());
        FUZZ_CHECK(query.data.State() == NetWorkPayC::QueryOrderState::PaySuccess);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const std::uint8_t selector = in.Byte();
    const std::string body = in.Rest();
    if (selector % 2 == 0)
        Commit(body);
    else
        Query(body);
    return 0;
}
