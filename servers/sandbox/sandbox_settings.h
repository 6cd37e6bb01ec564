#pragma once
// The deployment settings kt-sandbox shares with the game (content/settings.json): the keys it
// checks signatures with and the address it stands behind.
#include <string>

struct SandboxSettings {
    std::string payCenterUrl;       // base address of the game server and the payment centre
    std::string timeServerUrl;      // base address of the time server
    std::string payCenterAppKey;    // expected "app_key"
    std::string payCenterAppSecret; // payment-centre signing secret and page-script key
    std::string messageEncryptKey;  // key of the encrypted request envelope
    std::string authKey;            // game-server signing key
    std::string buildCode;
    int port = 0; // port of payCenterUrl
};

// Reads and checks the file. Raises std::runtime_error naming the file and the field at fault.
SandboxSettings LoadSandboxSettings(const std::string& path);

// The port of an address of the form http://127.0.0.1:PORT[/...]; -1 when it names none.
int PortOfUrl(const std::string& url);
