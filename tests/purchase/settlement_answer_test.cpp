// What a settlement answer says about its order, for both back ends: only "paid" credits; a
// cancellation and a failure are final; an order not paid yet, one the back end does not know, a
// stale time stamp and a call that did not get through leave it open.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "net/charge_responses.h"
#include "net/http_resp_code.h"
#include "net/response.h"
#include "purchase/settlement.h"

namespace {

using Kind = SettlementAnswer::Kind;
using nlohmann::json;

// One row: the back end's answer as JSON, with the kind and the exact reason text that reading it
// must give. The name becomes the test's suffix.
struct QueryCase {
    const char* name;
    json answer;
    Kind kind;
    const char* reason;
};

class QueryAnswerTest : public ::testing::TestWithParam<QueryCase> {};

// The JSON is dumped to text first, so the row goes through the parser just as a body off the wire
// would. KindName puts a readable kind in the failure message.
TEST_P(QueryAnswerTest, ReadsAsItSays) {
    const SettlementAnswer read = ReadQueryAnswer(GetParam().answer.dump());
    EXPECT_EQ(read.kind, GetParam().kind) << KindName(read.kind);
    EXPECT_EQ(read.reason, GetParam().reason);
}

// Two fields are called status: the outer one, 1, says that the query succeeded, and the one
// inside data is the state of the order. Only the inner one varies here.
json Order(int status) {
    return {{"status", 1}, {"data", {{"order_no", "PC1"}, {"status", status}}}};
}

// A refused query has outer status 0 and an error object in place of data, so no order state can
// be read from it.
json Refused(int code, const char* message) {
    return {{"status", 0}, {"error", {{"error_code", code}, {"error_msg", message}}}};
}

// A recognised refusal keeps the server's message as its reason, while an unrecognised one gets
// the outer status in front, as in "status 0: ...". NoStatus carries an inner 3, which would mean
// paid, but the missing outer status reads as -1 and nothing may be credited.
INSTANTIATE_TEST_SUITE_P(
    PayCenter, QueryAnswerTest,
    ::testing::Values(QueryCase{"Paid", Order(3), Kind::Paid, ""},
                      QueryCase{"Cancelled", Order(9), Kind::Cancelled, ""},
                      QueryCase{"Failed", Order(2), Kind::Failed, ""},
                      QueryCase{"Refunded", Order(5), Kind::Failed, ""},
                      QueryCase{"Created", Order(0), Kind::NotBegun, ""},
                      QueryCase{"Paying", Order(1), Kind::NotYetPaid, ""},
                      QueryCase{"StaleTimestamp", Refused(4003, "timestamp is more than 300 seconds away"),
                                Kind::ClockOff, "timestamp is more than 300 seconds away"},
                      QueryCase{"NoSuchOrder", Refused(4040, "no such order: PC1"), Kind::UnknownOrder,
                                "no such order: PC1"},
                      QueryCase{"Unreachable", Refused(0, "the payment centre could not be reached"),
                                Kind::CallFailed, "status 0: the payment centre could not be reached"},
                      QueryCase{"NoStatus", json{{"data", {{"status", 3}}}}, Kind::CallFailed, "status -1"}),
    [](const auto& row) { return std::string(row.param.name); });

// Text that is not JSON must come back as an answer, not as an exception out of the parser.
TEST(QueryAnswerTest, UnreadableTextIsACallThatFailed) {
    EXPECT_EQ(ReadQueryAnswer("<html>502</html>").kind, Kind::CallFailed);
}

// Code 0 marks the call as successful and leaves the verdict to data.status. The result is handed
// over as the base type, so the reader has to find out for itself that it holds a commit's data.
std::shared_ptr<NetWork::Response> Commit(int status, const std::string& error = "") {
    auto answer = std::make_shared<NetWork::ChargeWebviewCommitResponse>();
    answer->code = 0;
    answer->data.status = status;
    answer->data.error = error;
    return answer;
}

TEST(CommitAnswerTest, ReadsTheOrderStateAndTheServersRefusals) {
    EXPECT_EQ(ReadCommitAnswer(Commit(3)).kind, Kind::Paid);
    const SettlementAnswer cancelled = ReadCommitAnswer(Commit(9, "the payment was cancelled"));
    EXPECT_EQ(cancelled.kind, Kind::Cancelled);
    EXPECT_EQ(cancelled.reason, "the payment was cancelled");
    EXPECT_EQ(ReadCommitAnswer(Commit(2, "the payment failed")).kind, Kind::Failed);
    EXPECT_EQ(ReadCommitAnswer(Commit(1, "the order has not been paid")).kind, Kind::NotYetPaid);

    // This refusal and the next share the code SignError. Just the message tells a clock that is
    // off from a signature that does not match, so a change in the server's wording would change
    // the kind.
    auto stale = std::make_shared<NetWork::Response>(NetWork::HttpRespCode::SignError,
                                                     "timestamp is more than 300 seconds away");
    EXPECT_EQ(ReadCommitAnswer(stale).kind, Kind::ClockOff);
    auto badSignature =
        std::make_shared<NetWork::Response>(NetWork::HttpRespCode::SignError, "signature does not match");
    EXPECT_EQ(ReadCommitAnswer(badSignature).kind, Kind::CallFailed);
    auto unknown = std::make_shared<NetWork::Response>(NetWork::HttpRespCode::CommonErrorCode,
                                                       "no such order: PC000000000000000001");
    EXPECT_EQ(ReadCommitAnswer(unknown).kind, Kind::UnknownOrder);
    auto down = std::make_shared<NetWork::Response>(NetWork::HttpRespCode::HttpClientError, "HTTP 500");
    EXPECT_EQ(ReadCommitAnswer(down).kind, Kind::CallFailed);
    auto busy = std::make_shared<NetWork::Response>(NetWork::HttpRespCode::NotSent, "not sent");
    EXPECT_EQ(ReadCommitAnswer(busy).kind, Kind::CallFailed);
    // A success code whose data is not a commit's is no word on the order.
    auto other = std::make_shared<NetWork::Response>(0, "");
    EXPECT_EQ(ReadCommitAnswer(other).kind, Kind::CallFailed);
    // A null response is valid input and counts as a failed call.
    EXPECT_EQ(ReadCommitAnswer(nullptr).kind, Kind::CallFailed);
}

} // namespace
