// Whatever both clients write to the log while they sign, send and read every wire form, no line
// carries a key, the secret or a signed text.
#include "net/charge_requests.h"
#include "net/client_fixture.h"
#include "paycenter/pay_center_requests.h"

namespace {

using nlohmann::json;

// Five game-server requests, one refused request and three pay-center requests run through the
// real send path, and then the captured log is searched for the keys and the signed texts. The
// game requests are kept alive in a list because their signed texts exist only on the objects and
// are filled in while sending.
TEST_F(ClientTest, NoLogLineCarriesAKeyTheSecretOrASignedText) {
    std::vector<std::string> signedTexts;
    std::vector<std::shared_ptr<NetWork::HttpRequest>> gameRequests;
    // Form 0 is a plain post, 1 raw data, 2 encrypted, 3 compressed and 4 a GET. The charge id
    // runs from 1 to 5, so the signed texts differ.
    for (int form = 0; form < 5; ++form) {
        auto r = std::make_shared<NetWork::ChargeCreateRequest>("", "paypal", 1 + form, nullptr);
        if (form == 1)
            r->useRawData = true;
        if (form == 2)
            r->UseEncrypt();
        if (form == 3)
            r->UseGZipCompress();
        if (form == 4)
            r->Get();
        else
            r->Post();
        ASSERT_TRUE(RunUntilIdle());
        gameRequests.push_back(r);
    }
    // A failed attempt logs too.
    Scenario({{"path", "/api/charge/mall"}, {"code", 1099}});
    std::make_shared<NetWork::ChargeMallRequest>(nullptr)->Post();
    ASSERT_TRUE(RunUntilIdle());
    for (const auto& r : gameRequests) {
        signedTexts.push_back(r->signature);
        // An empty text must stay out of the list: find("") gives 0, not npos, and would fail on
        // every log line.
        if (!r->encryptSignature.empty())
            signedTexts.push_back(r->encryptSignature);
    }

    TextAnswers answers;
    for (int form = 0; form < 3; ++form) {
        auto launch = std::make_shared<NetWorkPayC::LaunchPaypalRequest>(answers.Callback());
        launch->AddParam("app_order_id", "secret-scan-" + std::to_string(form));
        launch->AddParam("amount", 4.99);
        launch->AddParam("callback_url", "http://");
        launch->AddParam("currency", "USD");
        if (form == 1)
            launch->useRawData = true;
        if (form == 2)
            launch->Get();
        else
            launch->Post();
        ASSERT_TRUE(RunUntilIdle());
    }
    ASSERT_EQ(answers.size(), 3u);

    const std::string secrets[] = {settings.authKey, settings.messageEncryptKey, settings.payCenterAppSecret,
                                   settings.payCenterAppKey};
    const auto lines = Logged();
    // Without enough lines the loops below would pass while checking next to nothing.
    ASSERT_GT(lines.size(), 10u) << "the clients did log";
    for (const auto& [level, line] : lines) {
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        for (const std::string& text : signedTexts)
            EXPECT_EQ(line.find(text), std::string::npos) << line;
    }
}

} // namespace
