// The service settings and the charge hub: settings read from the content file (and refused with
// a message naming the field, never the value), the server clock seeded at start, and the charge
// callback lists.
#include <fstream>

#include <nlohmann/json.hpp>

#include "foundation/server_time_tool.h"
#include "net/signing_fixture.h"
#include "platform/temp_dir.h"

namespace {

using nlohmann::json;

using FunctionDefineTest = SigningTest;

// Parses the file anew on each call, so a test can change its copy without touching another's.
json ContentSettings() {
    std::ifstream in(std::string(KT_CONTENT_DIR) + "/settings.json");
    return json::parse(in);
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the file is
// complete before a loader opens it.
void Write(const std::string& path, const json& doc) {
    std::ofstream(path) << doc.dump(2);
}

// Expected values are read from the same file rather than written here, so a change to the content
// settings doesn't break the test.
TEST_F(FunctionDefineTest, SettingsComeFromTheContentFolder) {
    const json file = ContentSettings();
    EXPECT_EQ(functions->payCenterUrl, file["payCenterUrl"].get<std::string>());
    EXPECT_EQ(functions->messageEncryptKey, file["messageEncryptKey"].get<std::string>());
    EXPECT_EQ(functions->isOpenMessageEncrypt, file["isOpenMessageEncrypt"].get<bool>());
    EXPECT_EQ(functions->buildCode, file["buildCode"].get<std::string>());
    EXPECT_EQ(functions->isPayCenter, file["isPayCenter"].get<bool>());
    EXPECT_EQ(functions->serverEmail, file["serverEmail"].get<std::string>());
    EXPECT_EQ(FunctionDefine::Instance, functions);
    EXPECT_EQ(FunctionDefine::permissionStr,
              (std::vector<std::string>{"android.permission.READ_PHONE_STATE",
                                        "android.permission.ACCESS_NETWORK_STATE"}));
}

// The server clock is first set to 1000, so that the new value can come from nothing but the
// component's start. The device time of 1800000000.75 is cut to the whole second, not rounded up.
TEST_F(FunctionDefineTest, StartSeedsTheServerClockWithTheDeviceSecond) {
    clock->SetUnixTime(1800000000.75);
    ServerTimeTool::Set(1000);
    engine->CreateObject("SecondSettings")->AddComponent<FunctionDefine>();
    EXPECT_EQ(ServerTimeTool::ServerTimeSpanSecondsInt32(), 1800000000);
}

TEST_F(FunctionDefineTest, UnusableSettingsAreRefusedNamingTheFieldNeverTheValue) {
    TempDir dir;
    const std::string path = dir.Path("settings.json");
    struct Case {
        const char* field;
        json value; // null: left out
    };
    // Each row spoils one field: two strings the loader refuses, a missing key, a string where a
    // boolean belongs and a number where a string belongs.
    const Case cases[] = {{"payCenterAppSecret", "tensecrets"},
                          {"messageEncryptKey", "short-envelope"},
                          {"authKey", nullptr},
                          {"isPayCenter", "yes"},
                          {"payCenterUrl", 18080}};
    for (const Case& c : cases) {
        // Starts from a good copy every time, so the field under test is the single thing wrong
        // with the file.
        json doc = ContentSettings();
        if (c.value.is_null())
            doc.erase(c.field);
        else
            doc[c.field] = c.value;
        Write(path, doc);
        try {
            LoadServiceSettings(path);
            // Reached just when the loader did not throw, which would otherwise let the row pass
            // unnoticed.
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
            // A missing field has no value to look for, and the numeric one is left out of this
            // check.
            if (c.value.is_string()) {
                EXPECT_EQ(message.find(c.value.get<std::string>()), std::string::npos) << message;
            }
        }
    }
}

TEST_F(FunctionDefineTest, BrokenSettingsLeaveTheClientsWithoutKeysAndLogOnlyTheField) {
    TempDir dir;
    json doc = ContentSettings();
    doc["payCenterAppSecret"] = "leaky";
    Write(dir.Path("settings.json"), doc);
    // The component reads its settings while it is added, so the shared content folder points to
    // the broken file for that one call and is put back right after it.
    platform::GetServices().contentDir = dir.Path("");
    FunctionDefine* broken = engine->CreateObject("BrokenSettings")->AddComponent<FunctionDefine>();
    platform::GetServices().contentDir = KT_CONTENT_DIR;
    EXPECT_TRUE(broken->payCenterAppSecret.empty());
    // authKey was fine in the file and is empty all the same: one bad field means that none of the
    // keys are taken over.
    EXPECT_TRUE(broken->authKey.empty());
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Error, "payCenterAppSecret"));
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("leaky"), std::string::npos) << line;
}

// Paths are appended with their own slash, as in "/api", so a slash kept here would be doubled.
// The address is just parsed; nothing connects to it.
TEST_F(FunctionDefineTest, TrailingSlashOfTheAddressIsDropped) {
    TempDir dir;
    json doc = ContentSettings();
    doc["payCenterUrl"] = "http://127.0.0.1:9/";
    Write(dir.Path("settings.json"), doc);
    EXPECT_EQ(LoadServiceSettings(dir.Path("settings.json")).payCenterUrl, "http://127.0.0.1:9");
}

// Success with no subscribers leaves no trace in the log, unlike a failure, which the next test
// covers.
TEST_F(FunctionDefineTest, ChargeSuccessWithoutListenersDoesNothing) {
    NetWork::Commodity pack;
    pack.id = 7;
    functions->OnChargeSucc(pack);
    EXPECT_FALSE(LoggedContaining(platform::LogLevel::Plain, "OnCharge"));
}

TEST_F(FunctionDefineTest, ChargeFailureIsLoggedEvenWithoutListeners) {
    NetWork::Commodity pack;
    pack.id = 7;
    functions->OnChargeFailed(pack, 400, "declined", true);
    EXPECT_TRUE(LoggedContaining(platform::LogLevel::Plain, "OnChargeFailed commondity id = 7"));
}

// Subscriptions are kept per entry, not per owner: the same owner is called twice, and one
// Unsubscribe removes one entry. The count goes from 0 to 2, then to 3. The owner is identified by
// its address; its value plays no part.
TEST_F(FunctionDefineTest, ListenerSubscribedTwiceHearsTwiceUntilUnsubscribedOnce) {
    int succeeded = 0;
    std::vector<int> failed;
    const int owner = 0;
    for (int i = 0; i < 2; ++i)
        functions->chargeSuccessCallBackParams1.Subscribe(&owner,
                                                          [&](const NetWork::Commodity&) { ++succeeded; });
    functions->chargeFailCallBackParams1.Subscribe(
        &owner, [&](const NetWork::Commodity& c) { failed.push_back(c.id); });
    NetWork::Commodity pack;
    pack.id = 9;
    functions->OnChargeSucc(pack);
    EXPECT_EQ(succeeded, 2);
    functions->chargeSuccessCallBackParams1.Unsubscribe(&owner);
    functions->OnChargeSucc(pack);
    EXPECT_EQ(succeeded, 3);
    // The failure list is separate, so unsubscribing from the success list leaves this listener in
    // place.
    functions->OnChargeFailed(pack, 0, "", false);
    EXPECT_EQ(failed, std::vector<int>{9});
}

} // namespace
