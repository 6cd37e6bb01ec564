// kt-sandbox as the browser build's host: the game's files from its folder, and the servers'
// answers readable by the pages of the sandbox's own origin only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sandbox/sandbox_fixture.h"
#include "web_files.h"

namespace {

class SandboxWebTest : public SandboxTest {
protected:
    SandboxOptions Options() override {
        folder = std::filesystem::temp_directory_path() / ("kt-web-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Write("kitchen-tower.html", "<!doctype html><title>page</title>");
        Write("kitchen-tower.wasm", "wasm module");
        Write("kitchen-tower.js", "plain js");
        Write("kitchen-tower.js.gz", "packed js");
        Write(".secret", "not for the page");
        std::filesystem::create_directories(folder / "sub");
        Write("sub/inner.js", "not served");
        SandboxOptions o = SandboxTest::Options();
        o.webRoot = folder.string();
        o.allowOrigins = {"http://192.0.2.7:8000"};
        return o;
    }
    void TearDown() override {
        SandboxTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    std::string Own() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::filesystem::path folder;
};

struct FileCase {
    const char* name;
    const char* path;
    const char* acceptEncoding;
    int status;
    const char* type;
    const char* body;
};

class SandboxWebFiles : public SandboxWebTest, public testing::WithParamInterface<FileCase> {};

TEST_P(SandboxWebFiles, ServesTheGamesFilesAndNothingBesideThem) {
    const FileCase& c = GetParam();
    httplib::Headers headers;
    if (*c.acceptEncoding)
        headers.emplace("Accept-Encoding", c.acceptEncoding);
    client->set_decompress(false); // the bytes as sent
    auto res = client->Get(c.path, headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    if (c.status != 200)
        return;
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(res->body, c.body);
    EXPECT_EQ(res->get_header_value("Content-Encoding"),
              std::string(c.acceptEncoding) == "gzip" ? "gzip" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SandboxWebFiles,
    testing::Values(
        FileCase{"Root", "/", "", 200, "text/html; charset=utf-8", "<!doctype html><title>page</title>"},
        FileCase{"Wasm", "/kitchen-tower.wasm", "", 200, "application/wasm", "wasm module"},
        FileCase{"PlainWhenGzipIsNotTaken", "/kitchen-tower.js", "", 200, "text/javascript", "plain js"},
        FileCase{"GzipCopyWhenTaken", "/kitchen-tower.js", "gzip", 200, "text/javascript", "packed js"},
        FileCase{"Missing", "/nothing.js", "", 404, "", ""}, FileCase{"DotFile", "/.secret", "", 404, "", ""},
        FileCase{"Subfolder", "/sub/inner.js", "", 404, "", ""},
        FileCase{"Climbing", "/../kitchen-tower.html", "", 404, "", ""},
        FileCase{"EncodedClimbing", "/%2e%2e%2fetc%2fpasswd", "", 404, "", ""}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(SandboxWebTest, OnlyTheSandboxsOwnOriginsAndTheNamedOneMayReadTheServersAnswers) {
    for (const std::string& origin :
         {Own(), "http://localhost:" + std::to_string(port), std::string("http://192.0.2.7:8000")}) {
        SCOPED_TRACE(origin);
        auto res = client->Get("/index.php?index=get_time", {{"Origin", origin}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), origin);

        auto preflight = client->Options("/api/v1/paypal/launch",
                                         {{"Origin", origin},
                                          {"Access-Control-Request-Method", "POST"},
                                          {"Access-Control-Request-Headers", "content-type,x-nonce"}});
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, 204);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), origin);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "content-type,x-nonce");
        EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"),
                  std::string::npos);
    }
    for (const std::string& stranger :
         {std::string("http://evil.example"), "http://127.0.0.1:" + std::to_string(port + 1),
          std::string("null")}) {
        SCOPED_TRACE(stranger);
        auto res = client->Get("/index.php?index=get_time", {{"Origin", stranger}});
        ASSERT_TRUE(res);
        EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
        auto preflight = client->Options("/api/v1/paypal/launch",
                                         {{"Origin", stranger}, {"Access-Control-Request-Method", "POST"}});
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, 403);
        EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
    }
}

TEST_F(SandboxWebTest, TheControlsGiveNoPageLeaveWhateverItsOrigin) {
    auto res = client->Get("/_sandbox/orders", {{"Origin", Own()}});
    ASSERT_TRUE(res);
    EXPECT_FALSE(res->has_header("Access-Control-Allow-Origin"));
    auto preflight =
        client->Options("/_sandbox/orders", {{"Origin", Own()}, {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(preflight);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
}

TEST(SandboxOrigins, ALoopbackSandboxOwnsBothSpellingsAndAnotherAddressItsOwn) {
    EXPECT_EQ(OwnOrigins("127.0.0.1", 8080),
              (std::vector<std::string>{"http://127.0.0.1:8080", "http://localhost:8080"}));
    EXPECT_EQ(OwnOrigins("192.168.1.20", 8080), (std::vector<std::string>{"http://192.168.1.20:8080"}));
}

} // namespace
