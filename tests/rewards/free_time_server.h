#pragma once
// A kt-sandbox program of the test's own on a free loopback port (its first line names the port),
// stopped when the object goes, and a few calls to its controls (with the control token of its
// second line): the clock and the scenario rules for the time server's path.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/http.h"

class TimeServerProcess {
public:
    // Starts kt-sandbox with its clock frozen at unixTime.
    explicit TimeServerProcess(long long unixTime) {
        int out[2];
        if (pipe(out) != 0)
            throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(out[0]);
            std::vector<std::string> args{
                KT_SANDBOX_EXE, "--content", KT_CONTENT_DIR,           "--port",  "0",
                "--quiet",      "--time",    std::to_string(unixTime), "--frozen"};
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        outFd = out[0];
        const std::string line = FirstLine();
        const std::string prefix = "kt-sandbox listening on http://127.0.0.1:";
        if (line.rfind(prefix, 0) != 0)
            throw std::runtime_error("kt-sandbox did not start: \"" + line + "\"");
        port = std::stoi(line.substr(prefix.size()));
        // The second line carries the token the controls want.
        const std::string tokenLine = FirstLine();
        const std::string tokenPrefix = "kt-sandbox control token ";
        if (tokenLine.rfind(tokenPrefix, 0) != 0)
            throw std::runtime_error("kt-sandbox named no control token: \"" + tokenLine + "\"");
        token = tokenLine.substr(tokenPrefix.size(), tokenLine.find('\n') - tokenPrefix.size());
        control = platform::MakeCurlHttpClient();
    }
    ~TimeServerProcess() { Stop(); }
    TimeServerProcess(const TimeServerProcess&) = delete;
    TimeServerProcess& operator=(const TimeServerProcess&) = delete;

    void Stop() {
        if (pid <= 0)
            return;
        control.reset(); // no idle connection left for the server to wait out
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        close(outFd);
    }

    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Where the sandbox clock stands from now on (frozen).
    void SetTime(double unixTime) {
        Control("/_sandbox/clock",
                "{\"unix\": " + std::to_string(static_cast<long long>(unixTime)) + ", \"frozen\": true}");
    }
    // The next `times` answers of the time server: this body with HTTP status (0 keeps the
    // normal answer), after delayMs.
    void Scenario(int status, const std::string& body, int delayMs = 0, int times = 1) {
        std::string rule = "{\"path\": \"/index.php\", \"times\": " + std::to_string(times);
        if (status)
            rule += ", \"http_status\": " + std::to_string(status) + ", \"body\": \"" + body + "\"";
        if (delayMs)
            rule += ", \"delay_ms\": " + std::to_string(delayMs);
        Control("/_sandbox/scenario", rule + "}");
    }

    int port = 0;

private:
    std::string FirstLine() {
        std::string line;
        char c;
        while (line.find('\n') == std::string::npos) {
            pollfd p{outFd, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0 || read(outFd, &c, 1) != 1)
                break;
            line += c;
        }
        return line;
    }

    void Control(const std::string& path, const std::string& json) {
        platform::HttpRequest request;
        request.method = platform::HttpMethod::Post;
        request.url = BaseUrl() + path;
        request.rawBody = json;
        request.rawContentType = "application/json";
        request.headers.emplace_back("X-Sandbox-Token", token);
        request.timeoutSeconds = 10;
        bool done = false;
        platform::HttpResponse answer;
        control->Send(request, [&](const platform::HttpResponse& r) {
            answer = r;
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            control->Poll();
            pollfd none{};
            poll(&none, 0, 1);
        }
        if (!done || !answer.IsSuccess())
            throw std::runtime_error("kt-sandbox control " + path + " failed: " + answer.body +
                                     answer.errorText);
    }

    pid_t pid = -1;
    int outFd = -1;
    std::string token;
    std::unique_ptr<platform::HttpClient> control;
};
