// The signed text forms of a game-server request: form fields, GET query, JSON body and the
// encrypted envelope, checked against digests worked out independently.
#include <nlohmann/json.hpp>

#include "foundation/crypto/aes_utils.h"
#include "foundation/crypto/zip_compress.h"
#include "foundation/server_time_tool.h"
#include "net/charge_requests.h"
#include "net/signing_fixture.h"
#include "platform/http.h"

namespace {

using namespace NetWork;
using nlohmann::ordered_json;

// sha1("charge_id=7&name=paypal&timestamp=1778414400test-key")
constexpr const char* kExampleDigest = "5e37157826ce10ccb0c21aadbbdfaa3d1f12e760";

// A bare request with nothing but a path, so the tests see the base class's signing without
// parameters added by a concrete request. The path matters only where a log line names it.
class Req : public HttpRequest {
public:
    explicit Req(std::string path = "x/y") { api = std::move(path); }
};

// The name goes in before charge_id, so insertion order and sorted order differ and a test can
// tell which one was used. Its digest is kExampleDigest as long as the stamp is kSignStamp;
// changing a pair here means working the digest out again.
std::shared_ptr<Req> Example() {
    auto r = std::make_shared<Req>();
    r->AddParam("name", "paypal");
    r->AddParam("charge_id", 7);
    return r;
}

// Gives the field names in sending order, so that one comparison covers order, count and absence.
std::vector<std::string> Names(const platform::HttpRequest& out) {
    std::vector<std::string> names;
    for (const auto& f : out.fields)
        names.push_back(f.name);
    return names;
}

TEST_F(SigningTest, FormFieldsGoInInsertionOrderAndAreSignedSorted) {
    auto r = Example();
    platform::HttpRequest out;
    r->SetFormFields(out);
    // The stamp and then the signature are added behind the caller's own fields, which keep the
    // order they were added in.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"name", "charge_id", "timestamp", "signature"}));
    EXPECT_EQ(out.fields[1].value, "7");
    EXPECT_EQ(out.fields[2].value, kSignStamp);
    EXPECT_EQ(out.fields[3].value, kExampleDigest);
    // The signed text is the pairs sorted by key and joined with &, with the key put straight
    // after the last value and no separator. The signature field itself is not part of it.
    EXPECT_EQ(r->signature, std::string("charge_id=7&name=paypal&timestamp=") + kSignStamp + "test-key");
    EXPECT_FALSE(out.multipart);
}

TEST_F(SigningTest, RecordWithoutParametersStillSigns) {
    auto r = std::make_shared<Req>();
    platform::HttpRequest out;
    r->SetFormFields(out);
    // The stamp is added before signing, so even a request with no parameters has a pair to sign.
    EXPECT_EQ(r->signature, std::string("timestamp=") + kSignStamp + "test-key");
    EXPECT_EQ(r->signatured, "c2e53e427db1fe345aedb2e08ab0fd1e96ccf7ab");
}

TEST_F(SigningTest, GetQueryStartsWithTheSignatureAndListsTheSortedPairs) {
    auto r = Example();
    // The flag is set before the query is built because signing depends on it: picture keys are
    // signed differently in a GET.
    r->isGet = true;
    EXPECT_EQ(r->GenGetParams(), std::string("signature=") + kExampleDigest +
                                     "&charge_id=7&name=paypal&timestamp=" + kSignStamp);
}

TEST_F(SigningTest, JsonBodyKeepsInsertionOrderWithEveryValueAText) {
    auto r = Example();
    // The number 7 is written as the text "7", the same form in which it was signed.
    EXPECT_EQ(r->GenPostJsonData(), std::string("{\"name\":\"paypal\",\"charge_id\":\"7\",\"timestamp\":\"") +
                                        kSignStamp + "\",\"signature\":\"" + kExampleDigest + "\"}");
}

TEST_F(SigningTest, RepeatedKeyIsSignedTwiceAndTakesItsLastValueInTheBody) {
    auto r = std::make_shared<Req>();
    r->AddParam("name", "a");
    r->AddParam("x", 1);
    r->AddParam("name", "b");
    // Building the body is what fills in the signature, so it has to come before the check on the
    // signed text.
    const ordered_json body = ordered_json::parse(r->GenPostJsonData());
    EXPECT_EQ(body.begin().key(), "name");
    // The body is an object and holds a key once: name keeps its first place but takes the later
    // value b. The signed text is made from the parameter list and still has both pairs.
    EXPECT_EQ(body["name"], "b");
    EXPECT_EQ(r->signature, std::string("name=a&name=b&timestamp=") + kSignStamp + "&x=1test-key");
}

TEST_F(SigningTest, FileIsSentButNeverSigned) {
    auto form = std::make_shared<Req>();
    form->AddParam("file", "doc");
    form->AddParam("a", "1");
    platform::HttpRequest out;
    form->SetFormFields(out);
    // A text parameter called file keeps its place among the fields; only the signed text leaves
    // it out.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"file", "a", "timestamp", "signature"}));
    EXPECT_EQ(form->signature.find("file"), std::string::npos) << form->signature;

    auto get = std::make_shared<Req>();
    get->AddParam("file", "doc");
    get->isGet = true;
    // The same rule holds in a GET: the pair travels in the query but is missing from the signed
    // text.
    EXPECT_NE(get->GenGetParams().find("&file=doc"), std::string::npos);
    EXPECT_EQ(get->signature.find("file"), std::string::npos);

    auto binary = std::make_shared<Req>();
    binary->AddFile(Bytes{1, 2, 3});
    platform::HttpRequest multipart;
    binary->SetFormFields(multipart);
    EXPECT_TRUE(multipart.multipart);
    // Bytes given through AddFile go in after the stamp and before the signature, unlike the text
    // parameter above, which kept its own place. They also turn the form into a multipart one.
    EXPECT_EQ(Names(multipart), (std::vector<std::string>{"timestamp", "file", "signature"}));
    EXPECT_TRUE(multipart.fields[1].binary);
    // The length is passed explicitly so the comparison covers exactly three bytes, whatever their
    // values.
    EXPECT_EQ(multipart.fields[1].value, std::string("\x01\x02\x03", 3));
}

// One key whose value is a&b, with the pair expected at the start of the signed text and the one
// expected in the query. The keys used must sort before timestamp, or the signed pair would not
// come first.
struct PictureCase {
    const char* key;
    bool get;
    const char* signedPair;
    const char* sentPair; // in the query; "" for a form
};

TEST_F(SigningTest, AmpersandUnderAPictureKeyIsSignedEscapedOnlyInAGet) {
    // A key containing picture, at its start or further in, is signed in escaped form in a GET.
    // The note key is sent escaped as well but signed plain, and a form signs even a picture key
    // plain. Escaping alike for both would break one of these signatures.
    const PictureCase cases[] = {
        {"picture_url", true, "picture_url=a%26b", "picture_url=a%26b"},
        {"note", true, "note=a&b", "note=a%26b"},
        {"picture_url", false, "picture_url=a&b", ""},
        {"my_picture", true, "my_picture=a%26b", "my_picture=a%26b"},
    };
    for (const PictureCase& c : cases) {
        auto r = std::make_shared<Req>();
        r->AddParam(c.key, "a&b");
        r->isGet = c.get;
        if (c.get) {
            const std::string query = r->GenGetParams();
            EXPECT_NE(query.find(std::string("&") + c.sentPair), std::string::npos) << query;
        } else {
            platform::HttpRequest out;
            r->SetFormFields(out);
            // The form field holds the raw value; no escaping happens at this stage.
            EXPECT_EQ(out.fields[0].value, "a&b");
        }
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r->signature.rfind(c.signedPair, 0), 0u) << c.key << ": " << r->signature;
    }
}

TEST_F(SigningTest, GetQueryPercentEncodesEveryValueButSignsThePlainText) {
    // A space becomes %20 and not a plus sign, the marks ~-._ stay as they are, and a character
    // outside ASCII is encoded byte by byte: the two bytes C3 A9 give %C3%A9. A percent sign is
    // itself encoded, so 100% is sent as 100%25.
    const std::pair<const char*, const char*> cases[] = {
        {"a b", "a%20b"}, {"a#b", "a%23b"},   {"a+b", "a%2Bb"}, {"a?b", "a%3Fb"},       {"a=b", "a%3Db"},
        {"a&b", "a%26b"}, {"100%", "100%25"}, {"~-._", "~-._"}, {"\xC3\xA9", "%C3%A9"},
    };
    for (const auto& [value, sent] : cases) {
        auto r = std::make_shared<Req>();
        r->AddParam("kyc_level", value);
        r->isGet = true;
        const std::string query = r->GenGetParams();
        // The closing & shows that the value ends where expected. It is there because kyc_level
        // sorts before timestamp, so another pair follows.
        EXPECT_NE(query.find(std::string("&kyc_level=") + sent + "&"), std::string::npos) << query;
        EXPECT_EQ(r->signature.rfind(std::string("kyc_level=") + value + "&", 0), 0u) << r->signature;
    }
}

TEST_F(SigningTest, GzipCompressIsAParameterAndSoSigned) {
    auto r = std::make_shared<Req>();
    // This sets the zip flag and adds gz_compress=1 as an ordinary parameter. It therefore has to
    // be called before the body is built, or the signature would not cover it.
    r->UseGZipCompress();
    EXPECT_TRUE(r->zip);
    platform::HttpRequest out;
    r->SetFormFields(out);
    EXPECT_EQ(r->signature.rfind("gz_compress=1&timestamp=", 0), 0u) << r->signature;
}

TEST_F(SigningTest, TimestampStaysAcrossBodiesUnlessUpdatingIsAskedFor) {
    auto kept = Example();
    kept->GenPostJsonData();
    const std::string first = kept->signatured;
    // The clock moves on, but the stamp was stored among the parameters by the first body and is
    // used again.
    Seconds(5);
    // The second body lists the pairs sorted (signing sorted them), with the same stamp and
    // therefore the same signature.
    EXPECT_EQ(kept->GenPostJsonData(),
              std::string("{\"charge_id\":\"7\",\"name\":\"paypal\",\"timestamp\":\"") + kSignStamp +
                  "\",\"signature\":\"" + kExampleDigest + "\"}");
    EXPECT_EQ(kept->signatured, first);
    EXPECT_EQ(kept->GetParamTimeStamp(), 1778414400);

    // This request is made 5 seconds after the start and its second body is built after 5 more, so
    // the stamp ends at 1778414400 + 10. A new stamp changes the signed text and with it the
    // digest.
    auto fresh = Example();
    fresh->updateTimestamp = true;
    fresh->GenPostJsonData();
    const std::string before = fresh->signatured;
    Seconds(5);
    fresh->GenPostJsonData();
    EXPECT_EQ(fresh->GetParamTimeStamp(), 1778414410);
    EXPECT_NE(fresh->signatured, before);
}

TEST_F(SigningTest, SetNotUpdateTimestampPinsTheStamp) {
    auto r = std::make_shared<Req>();
    r->updateTimestamp = true;
    // Pinning also switches updateTimestamp off. Otherwise the body built 3 seconds later would
    // replace 1234 with the current time.
    r->SetNotUpdateTimestamp(1234);
    Seconds(3);
    r->GenPostJsonData();
    EXPECT_FALSE(r->updateTimestamp);
    EXPECT_EQ(r->GetParamTimeStamp(), 1234);

    auto text = std::make_shared<Req>();
    // A stamp given as text is read back as a number.
    text->AddParam("timestamp", "987");
    EXPECT_EQ(text->GetParamTimeStamp(), 987);
    // With no stamp among the parameters the server clock answers: the start plus the 3 seconds
    // moved above.
    EXPECT_EQ(std::make_shared<Req>()->GetParamTimeStamp(), 1778414403) << "none: the server clock now";
}

TEST_F(SigningTest, EncryptedEnvelopeOpensToTheSignedJsonBody) {
    auto r = Example();
    r->UseEncrypt();
    // Encryption implies a raw body, so the caller does not set that flag separately.
    EXPECT_TRUE(r->useRawData);
    const ordered_json envelope = ordered_json::parse(r->GenEncryptedPostData());
    std::vector<std::string> keys;
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"encrypted", "timestamp", "signature"}));
    // The stamp is a number in the envelope but a text in the inner body. A reader of either one
    // has to expect the right type.
    ASSERT_TRUE(envelope["timestamp"].is_number_integer());
    EXPECT_EQ(envelope["timestamp"].get<long long>(), 1778414400);

    const std::string encrypted = envelope["encrypted"];
    // Opening undoes the layers from the outside in: first decompress the text, then decrypt the
    // bytes with the message key. The two steps cannot be swapped.
    const auto inner =
        AESUtils::AESDecrypt(functions->messageEncryptKey, ToBytes(HelperFuncs::ZipDecompress(encrypted)));
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, std::string("{\"name\":\"paypal\",\"charge_id\":\"7\",\"timestamp\":\"") + kSignStamp +
                          "\",\"signature\":\"" + kExampleDigest + "\"}");
    // The envelope has a signature of its own, over the encrypted text and the stamp, in addition
    // to the one inside the body.
    EXPECT_EQ(r->encryptSignature, "encrypted=" + encrypted + "&timestamp=" + kSignStamp + "test-key");
    EXPECT_EQ(envelope["signature"], r->encryptSignatured);
    // The checks above compare values from the same run, so a wrong digest could agree with
    // itself. This fixed input has a digest known beforehand.
    EXPECT_EQ(r->GenEncryptSignature("QUJD", 1778414400), "42fb529ecbfbb756a52b34a1268dbccb43bfe9cd");
}

// The envelope carries the stamp its inner body was signed with: the server clock's when the body
// is built. On a frozen clock where the device and the server agree, any clock would pass; here
// the server runs ahead of the device and the clock moves between making and sending.
TEST_F(SigningTest, EnvelopeStampIsTheServerTimeWhenTheBodyIsBuilt) {
    // The server is set 5000 seconds ahead and the clock then moves 30, so the expected stamp is
    // the start plus 5030. A stamp taken from the device would miss by 5000, and one taken when
    // the request was made would miss by 30.
    ServerTimeTool::Set(kSignStart + 5000);
    auto r = Example();
    r->UseEncrypt();
    clock->Advance(30);
    const long long expected = static_cast<long long>(kSignStart) + 5030;
    ASSERT_NE(static_cast<long long>(clock->UnixTime()), expected) << "the device must disagree";

    const ordered_json envelope = ordered_json::parse(r->GenEncryptedPostData());
    ASSERT_TRUE(envelope["timestamp"].is_number_integer());
    EXPECT_EQ(envelope["timestamp"].get<long long>(), expected);
    const auto inner =
        AESUtils::AESDecrypt(functions->messageEncryptKey,
                             ToBytes(HelperFuncs::ZipDecompress(envelope["encrypted"].get<std::string>())));
    ASSERT_TRUE(inner);
    // The inner body must carry the same stamp as the envelope, here as text.
    EXPECT_EQ(ordered_json::parse(*inner)["timestamp"], std::to_string(expected));
    EXPECT_EQ(r->encryptSignature, "encrypted=" + envelope["encrypted"].get<std::string>() +
                                       "&timestamp=" + std::to_string(expected) + "test-key");
}

TEST_F(SigningTest, TimezoneIsTheWholeHourPartOfTheOffsetWorkedOutOnce) {
    // The offset in seconds is cut to whole hours toward zero: -12600 is three and a half hours
    // behind and gives -3, not -4. Half an hour behind gives 0, without a minus sign.
    const std::pair<int, const char*> cases[] = {
        {-3 * 3600 - 1800, "-3"}, {5 * 3600 + 1800, "5"}, {0, "0"},
        {-8 * 3600, "-8"},        {5 * 3600 + 2700, "5"}, {-1800, "0"}};
    for (const auto& [offset, text] : cases) {
        // The text is cached in a static member, so without clearing it each case would read the
        // first one's result.
        HttpRequest::timezone.clear();
        device.utcOffsetSeconds = offset;
        EXPECT_EQ(HttpRequest::Timezone(), text) << offset;
        EXPECT_TRUE(LoggedContaining(platform::LogLevel::Plain, std::string("本地时区 => UTC：") + text));
    }
    device.utcOffsetSeconds = 9 * 3600;
    // The cache is not cleared after the offset changes to nine hours, so the last case's 0 comes
    // back. This also shows that crackTimezone() reads the same cache as Timezone().
    EXPECT_EQ(HttpRequest::crackTimezone(), "0") << "kept from the first use";

    HttpRequest::timezone.clear();
    device.displayName = "(UTC+08:00) Asia/Shanghai";
    // The older form takes the text between the brackets of the device's display name and leaves
    // out the place name after them.
    EXPECT_EQ(HttpRequest::TimezoneOld(), "UTC+08:00");
}

TEST_F(SigningTest, LoginParamsFollowInTheirOrder) {
    device.utcOffsetSeconds = 2 * 3600;
    device.systemLanguage = "German";
    // The prefix is static and is put in front of the device language, so German is sent as
    // kt_German.
    HttpRequest::crackCommon = "kt_";
    auto r = std::make_shared<Req>();
    r->AddLoginParams("player-7");
    ASSERT_EQ(r->Params.size(), 3u);
    EXPECT_EQ(r->Params[0].key, "timezone");
    EXPECT_EQ(ParamText(r->Params[0].value), "2");
    EXPECT_EQ(r->Params[1].key, "language");
    EXPECT_EQ(ParamText(r->Params[1].value), "kt_German");
    EXPECT_EQ(r->Params[2].key, "distinct_id");
    EXPECT_EQ(ParamText(r->Params[2].value), "player-7");
    EXPECT_EQ(r->Authorization(), "");
}

TEST_F(SigningTest, EmptyKeyOrMissingValueIsLoggedAndLeftOut) {
    auto r = std::make_shared<Req>("shop/buy");
    r->AddParam("", "orphan");
    // A default ParamValue stands for a missing value. It and the parameter with the empty key are
    // dropped from both the fields and the signed text, so what is signed still matches what is
    // sent.
    r->AddParam("ghost", ParamValue{});
    r->AddParam("a", "1");
    platform::HttpRequest out;
    r->SetFormFields(out);
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a", "timestamp", "signature"}));
    EXPECT_EQ(r->signature, std::string("a=1&timestamp=") + kSignStamp + "test-key");
    EXPECT_TRUE(
        LoggedContaining(platform::LogLevel::Error, "HttpRequest WWWForm 错误 api=shop/buy error:Key=null"));
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error,
                                 "HttpRequest WWWForm 错误 api=shop/buy error:Value=null"));
    // The dropped parameter stays in the request's list, so building another kind of body meets it
    // again and logs it under that builder's name.
    r->GenPostJsonData();
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error,
                                 "HttpRequest GenPostData 错误 api=shop/buy error:Value=null"));
}

TEST_F(SigningTest, ValuesTakeTheirDefaultTextForm) {
    // These texts go into both the body and the signature, so a change of format changes the
    // digest. A whole double loses its fraction, and a float is written at its own precision:
    // widened to double first, 4.99f would show extra digits.
    EXPECT_EQ(ParamText(ParamValue(4.99)), "4.99");
    EXPECT_EQ(ParamText(ParamValue(5.0)), "5");
    EXPECT_EQ(ParamText(ParamValue(4.99f)), "4.99");
    EXPECT_EQ(ParamText(IntegerParam(-7)), "-7");
    // The largest unsigned 64-bit value does not fit a signed one, so it must keep its unsigned
    // type up to the text.
    EXPECT_EQ(ParamText(IntegerParam(std::uint64_t{18446744073709551615u})), "18446744073709551615");
    EXPECT_EQ(ParamText(ParamValue(true)), "True");
    // Hash() writes its hex digits in capitals, while the request signatures in these tests are
    // lower case, so one cannot stand in for the other in a comparison.
    EXPECT_EQ(HttpRequest::Hash("abc"), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST_F(SigningTest, CatalogueRequestsFixTheirPathParametersAndOptions) {
    ChargeCreateRequest create("", "paypal", 12, nullptr);
    // With an empty first argument the path ends at the slash, which is still enough for the
    // answer's parser to match by prefix.
    EXPECT_EQ(create.api, "charge/create/");
    ASSERT_EQ(create.Params.size(), 2u);
    EXPECT_EQ(create.Params[0].key, "name");
    EXPECT_EQ(create.Params[1].key, "charge_id");
    // The id keeps its integer type in the list and becomes text only when a body or query is
    // built.
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(create.Params[1].value));

    // Empty second and third arguments add no parameter at all, rather than one with an empty
    // value. With both given, the request below has three.
    ChargeWebviewCommitRequest bare("o-1", "", "", nullptr);
    ASSERT_EQ(bare.Params.size(), 1u);
    EXPECT_EQ(bare.Params[0].key, "order_id");
    EXPECT_EQ(bare.repeat, 5);
    EXPECT_EQ(bare.repeatSpace, 0);
    EXPECT_EQ(bare.timeout, 150);
    EXPECT_TRUE(bare.CallOnceWhenError);
    ChargeWebviewCommitRequest full("o-1", "http://e/paid", "a=1", nullptr);
    EXPECT_EQ(full.Params.size(), 3u);

    ChargeMallRequest mall(nullptr);
    EXPECT_EQ(mall.timeout, HttpRequest::defTimeOut);
    EXPECT_EQ(mall.repeat, 1);
    EXPECT_FLOAT_EQ(mall.repeatSpace, 1.0f);
    EXPECT_EQ(mall.needLog, 2);
    EXPECT_EQ(mall.failDesc, "fail");
}

} // namespace
