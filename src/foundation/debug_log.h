#pragma once
// The game's diagnostic log: plain, warning and error lines, and lines wrapped in colour mark-up.
// Lines are diagnostics only and never carry keys, secrets or card data.
#include <string>
#include <string_view>

struct DebugLog {
    // Tags that coloured lines start with; End closes them.
    static inline const std::string End = "</color>";
    static inline const std::string HttpRequest = "<color=#00C4FDFF>";
    static inline const std::string HttpResponse = "<color=#8D6DFFFF>";
    static inline const std::string HttpWarning = "<color=yellow>";
    static inline const std::string HttpError = "<color=orange>";
    static inline const std::string Deposit = "<color=purple>";
    static inline const std::string DepositWarning = "<color=yellow>";
    static inline const std::string DepositError = "<color=orange>";

    // The text as it is, at the plain, warning and error level.
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    // "<color=red>" + text + "</color>" (and so on) at the plain level.
    static void Red(std::string_view text);
    static void Yellow(std::string_view text);
    static void Green(std::string_view text);
    static void Blue(std::string_view text);
    static void Orange(std::string_view text);
    static void Purple(std::string_view text);
    static void Black(std::string_view text);
    static void Grey(std::string_view text);
};
