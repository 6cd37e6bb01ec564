#pragma once
// Scenario controls: rules that change the next answers to a path, so tests (and people at the
// keyboard) can make the sandbox fail, stall, compress, refuse or settle in a chosen way.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct ScenarioRule {
    std::string path;         // request path, e.g. "/api/charge/create/"; a trailing '*' matches a prefix
    int times = 1;            // answers it applies to; 0 or less: every answer until cleared
    int httpStatus = 0;       // answer with this HTTP status instead (0: no)
    std::string body;         // body for httpStatus (empty: an error record in the server's shape)
    int delayMs = 0;          // wait this long before answering
    std::optional<int> code;  // game server: answer with this code and no data
    std::string message;      // game server: message that goes with code
    bool compress = false;    // game server: answer zlib + Base64 even when not asked
    int riskSeconds = 0;      // order creation: "risk_control" until now + riskSeconds
    std::string step;         // payment-centre launch: "complete", "webview", "browser" or "wait_form"
    bool unpaid = false;      // created order stays unpaid when Pay is pressed or the step completes
    bool paidOnQuery = false; // created order counts as paid outside the game: its first query or
                              // commit finds it paid (the "browser" step without a browser)

    bool Matches(const std::string& requestPath) const;
};

// Reads one rule (a JSON object) or several (an array of objects) from their text form, the
// body of the admin control and the content of a --scenario file. Raises std::invalid_argument
// with a clear message.
std::vector<ScenarioRule> ScenarioRulesFromJson(const std::string& jsonText);
std::string ScenarioRuleToJson(const ScenarioRule& rule);

class ScenarioBook {
public:
    void Add(ScenarioRule rule);
    // The first rule matching path, used up by one answer.
    std::optional<ScenarioRule> Take(const std::string& path);
    void Clear();
    // All rules as a JSON array.
    std::string ToJson() const;

private:
    mutable std::mutex mutex;
    std::deque<ScenarioRule> rules;
};
