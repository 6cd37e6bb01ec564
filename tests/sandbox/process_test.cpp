// The kt-sandbox program as ./play and people start it: a free port on the first line, the
// settings of the content folder, a clean exit on SIGTERM and SIGINT, clear start-up failures.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/temp_dir.h"
#include "sandbox/wire_builder.h"

namespace {

using nlohmann::json;

// A child kt-sandbox with its stdout and stderr on pipes.
class Child {
public:
    // Both pipes exist before the fork, so the child inherits the write ends while the parent
    // keeps the read ends. The arguments come by value because execv wants writable char pointers,
    // and these point straight into the strings.
    explicit Child(std::vector<std::string> args) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            std::vector<char*> argv;
            static std::string exe = KT_SANDBOX_EXE;
            argv.push_back(exe.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and buffered output
            // copied from the test process, and WaitExit then reports exit code 127.
            _exit(127);
        }
        // The parent has to drop its copies of the write ends: while it held them, reads would not
        // see the end of file that WaitExit and Stderr stop at.
        close(out[1]);
        close(err[1]);
        outFd = out[0];
        errFd = err[0];
    }
    ~Child() {
        // A test that ends early at a failed ASSERT still leaves no process behind. Once WaitExit
        // has reaped the child, the system may give its pid to another process, so reaped holds
        // back the kill.
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        close(outFd);
        close(errFd);
    }

    // The first line on stdout, waiting at most timeoutMs.
    std::string FirstLine(int timeoutMs = 20000) {
        std::string line;
        char c;
        // Reading byte by byte takes nothing past the newline, so the next call returns the next
        // line; the token test reads three lines this way. The newline stays in the result. On a
        // time-out or end of file the part read so far comes back, possibly an empty string.
        while (line.find('\n') == std::string::npos) {
            pollfd p{outFd, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0 || read(outFd, &c, 1) != 1)
                break;
            line += c;
        }
        return line;
    }

    // Waits (bounded) until the child has closed its output, then reaps it; -1 on a time-out.
    int WaitExit(int timeoutMs = 20000) {
        char buf[256];
        for (;;) {
            pollfd p{outFd, POLLIN, 0};
            // The child stays unreaped on this path, so the destructor still kills it.
            if (poll(&p, 1, timeoutMs) <= 0)
                return -1;
            // Output left in the pipe is read and dropped, so a child blocked on a full stdout
            // pipe can move on to its exit.
            if (read(outFd, buf, sizeof buf) <= 0)
                break;
        }
        int status = 0;
        // This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS; a plain 0
        // means a normal exit with code 0.
        waitpid(pid, &status, 0);
        reaped = true;
        return status;
    }

    // Stops at end of file or after two seconds without output. Text written before the child
    // exited is still in the pipe, so this can be called after WaitExit.
    std::string Stderr() {
        std::string text;
        char buf[256];
        for (;;) {
            pollfd p{errFd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0)
                break;
            ssize_t n = read(errFd, buf, sizeof buf);
            if (n <= 0)
                break;
            text.append(buf, static_cast<std::size_t>(n));
        }
        return text;
    }

    pid_t pid = -1;

private:
    int outFd = -1, errFd = -1;
    bool reaped = false;
};

// A line without the prefix, such as the empty one after a failed start, gives -1 and fails the
// caller's check instead of throwing from stoi. stoi stops at the newline FirstLine keeps, so a
// line ending in ":41234\n" gives 41234.
int PortOf(const std::string& line) {
    const std::string prefix = "kt-sandbox listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0)
        return -1;
    return std::stoi(line.substr(prefix.size()));
}

// Reads the settings from the same folder the tests pass as --content, so requests built here use
// the keys the child is meant to load.
json ContentSettings() {
    std::ifstream in(std::string(KT_CONTENT_DIR) + "/settings.json");
    return json::parse(in);
}

class ProcessSignals : public testing::TestWithParam<int> {};

TEST_P(ProcessSignals, FreePortFirstLineContentKeysAndCleanExit) {
    // Port 0 leaves the choice to the system, so the test must learn the real port from the first
    // line before it can connect.
    Child child({"--content", KT_CONTENT_DIR, "--port", "0", "--quiet"});
    std::string line = child.FirstLine();
    int port = PortOf(line);
    ASSERT_GT(port, 0) << "first line: " << line;

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    auto time = client.Get("/index.php?index=get_time");
    ASSERT_TRUE(time);
    ASSERT_EQ(time->status, 200);
    std::int64_t now = std::stoll(time->body); // the sandbox's own clock, read the way the game reads it

    json s = ContentSettings();
    // Keys is filled by position, in the same order as in SandboxTest::Keys(). The child runs on
    // its own clock, not the fixture's frozen one, so the calls below carry the time just read.
    wire::Keys keys{s["authKey"], s["messageEncryptKey"], s["payCenterAppKey"], s["payCenterAppSecret"]};
    wire::Call call = wire::GameServerCall(wire::GsForm::Envelope, "charge/create/",
                                           {{"name", "paypal"}, {"charge_id", "1"}}, now, keys);
    auto created = client.Post(call.target.c_str(), call.body, call.contentType.c_str());
    ASSERT_TRUE(created);
    EXPECT_EQ(json::parse(created->body)["code"], 0) << created->body;

    wire::PcRequest launch("processnonce0001", s["payCenterAppKey"], 7);
    launch.Add("app_order_id", "process-order")
        .Add("amount", 0.99)
        .Add("callback_url", "http://")
        .Add("currency", "USD");
    wire::Call pc = wire::PayCenterCall(wire::PcForm::Form, "payments/paypal", launch, now, keys);
    auto launched = client.Post(pc.target.c_str(), pc.body, pc.contentType.c_str());
    ASSERT_TRUE(launched);
    // The two API families report success differently: code 0 from the game server call above,
    // status 1 here.
    EXPECT_EQ(json::parse(launched->body)["status"], 1) << launched->body;

    ASSERT_EQ(kill(child.pid, GetParam()), 0);
    int status = child.WaitExit();
    ASSERT_NE(status, -1) << "kt-sandbox did not stop";
    // A signal's default action would stop the process too, but then WIFEXITED is false; the test
    // wants the program to handle the signal and return normally.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal instead of exiting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(StopSignals, ProcessSignals, testing::Values(SIGTERM, SIGINT), [](const auto& row) {
    return std::string(row.param == SIGTERM ? "SIGTERM" : "SIGINT");
});

// Where the control token file goes: next to the database file, or in the data folder.
class ProcessToken : public testing::TestWithParam<bool> {};

TEST_P(ProcessToken, TheControlTokenIsPrintedAndWrittenForItsOwnerOnly) {
    const bool withDb = GetParam();
    TempDir dir;
    std::vector<std::string> args{"--content", KT_CONTENT_DIR, "--port", "0", "--quiet"};
    if (withDb)
        args.insert(args.end(), {"--db", dir.Path("orders.sqlite3")});
    else
        args.insert(args.end(), {"--data-dir", dir.Path("data")});
    Child child(args);
    int port = PortOf(child.FirstLine());
    ASSERT_GT(port, 0);
    // The declarators are evaluated left to right, so the token line is read before the file line.
    std::string tokenLine = child.FirstLine(), fileLine = child.FirstLine();
    const std::string tokenPrefix = "kt-sandbox control token ",
                      filePrefix = "kt-sandbox control token file ";
    ASSERT_EQ(tokenLine.rfind(tokenPrefix, 0), 0u) << tokenLine;
    // filePrefix itself begins with tokenPrefix, so a file line would pass the check above; this
    // one catches swapped lines.
    ASSERT_EQ(fileLine.rfind(filePrefix, 0), 0u) << fileLine;
    // The extra 1 drops the newline that FirstLine keeps.
    std::string token = tokenLine.substr(tokenPrefix.size(), tokenLine.size() - tokenPrefix.size() - 1);
    std::string file = fileLine.substr(filePrefix.size(), fileLine.size() - filePrefix.size() - 1);
    EXPECT_GE(token.size(), 32u);
    // With a database the name is "orders.sqlite3.token"; otherwise it carries the port, for
    // example "kt-sandbox-41234.token".
    EXPECT_EQ(file, withDb ? dir.Path("orders.sqlite3") + ".token"
                           : dir.Path("data") + "/kt-sandbox-" + std::to_string(port) + ".token");
    std::ifstream in(file);
    std::string written;
    std::getline(in, written);
    EXPECT_EQ(written, token);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    // This client sets no default token header, unlike the fixture's, so the same call can be
    // tried without the token and then with it.
    auto refused = client.Post("/_sandbox/reset", "{}", "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    auto reset = client.Post("/_sandbox/reset", httplib::Headers{{"X-Sandbox-Token", token}}, "{}",
                             "application/json");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->status, 200) << reset->body;

    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    int status = child.WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Checked after WaitExit, when the program has finished its own clean-up.
    EXPECT_NE(access(file.c_str(), F_OK), 0) << "the token file goes with the sandbox";
}

INSTANTIATE_TEST_SUITE_P(Places, ProcessToken, testing::Bool(), [](const auto& row) {
    return std::string(row.param ? "NextToTheDatabase" : "InTheDataFolder");
});

TEST(Process, ABusyPortIsASayableFailure) {
    // The first child has to stay alive and keep the port while the second one tries to take it.
    Child first({"--content", KT_CONTENT_DIR, "--port", "0", "--quiet"});
    int port = PortOf(first.FirstLine());
    ASSERT_GT(port, 0);
    Child second({"--content", KT_CONTENT_DIR, "--port", std::to_string(port), "--quiet"});
    int status = second.WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(second.Stderr().find(std::to_string(port)), std::string::npos);
    kill(first.pid, SIGTERM);
    // Compares the whole wait status, so the first child must still stop normally after the second
    // one failed.
    EXPECT_EQ(first.WaitExit(), 0);
}

TEST(Process, UnusableSettingsNameTheField) {
    TempDir dir;
    json s = ContentSettings();
    // The text is distinctive enough to search for in stderr, where the field name must appear and
    // this value must not.
    s["messageEncryptKey"] = "ten bytes!";
    std::ofstream(dir.Path("settings.json")) << s.dump();
    Child child({"--settings", dir.Path("settings.json"), "--port", "0"});
    int status = child.WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::string err = child.Stderr();
    EXPECT_NE(err.find("messageEncryptKey"), std::string::npos) << err;
    EXPECT_EQ(err.find("ten bytes!"), std::string::npos) << "the key itself is not echoed";
}

TEST(Process, UnknownArgumentsAreRefused) {
    Child child({"--prot", "8080"});
    int status = child.WaitExit();
    ASSERT_TRUE(WIFEXITED(status));
    // Exactly 2, so a failed execv, which gives 127, cannot pass for a refusal.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(child.Stderr().find("--prot"), std::string::npos);
}

} // namespace
