#pragma once
// The deployment settings of the two server clients, read from settings.json in the content
// folder. The keys and the secret in here are never written to a log or a screen: errors name
// the field, never its value.
#include <cstddef>
#include <string>

struct ServiceSettings {
    std::string payCenterUrl;       // base address of both servers, no trailing "/"
    std::string payCenterAppKey;    // sent as "app_key" to the payment centre
    std::string payCenterAppSecret; // payment-centre signing secret and script key (16, 24 or 32 bytes)
    bool isOpenMessageEncrypt = false;
    std::string messageEncryptKey; // AES key of the request envelope (16, 24 or 32 bytes)
    std::string authKey;           // game-server signing key
    std::string buildCode;
    bool isPayCenter = false;
    std::string serverEmail;
    // Answers of either server longer than this fail as transport errors (optional in the file).
    std::size_t maxAnswerBytes = 8u << 20;
};

// Reads and checks the file. Raises std::runtime_error naming the file and the field at fault.
ServiceSettings LoadServiceSettings(const std::string& path);
// The same from the file's text; path stands for the file in messages.
ServiceSettings ParseServiceSettings(const std::string& text, const std::string& path);
