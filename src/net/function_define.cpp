#include "net/function_define.h"

#include <cmath>
#include <exception>

#include "foundation/debug_log.h"
#include "foundation/server_time_tool.h"
#include "platform/clock.h"
#include "platform/services.h"

std::string FunctionDefine::SettingsPath() {
    return platform::GetServices().contentDir + "/settings.json";
}

void FunctionDefine::Apply(const ServiceSettings& settings) {
    payCenterUrl = settings.payCenterUrl;
    payCenterAppKey = settings.payCenterAppKey;
    payCenterAppSecret = settings.payCenterAppSecret;
    isOpenMessageEncrypt = settings.isOpenMessageEncrypt;
    messageEncryptKey = settings.messageEncryptKey;
    authKey = settings.authKey;
    buildCode = settings.buildCode;
    isPayCenter = settings.isPayCenter;
    serverEmail = settings.serverEmail;
    maxAnswerBytes = settings.maxAnswerBytes;
}

void FunctionDefine::_Awake() {
    try {
        Apply(LoadServiceSettings(SettingsPath()));
    } catch (const std::exception& e) {
        // The message names the file and the field, never a value. Without settings the clients
        // stay unusable (no address, no keys) rather than the game failing to start.
        DebugLog::LogError(std::string("FunctionDefine: ") + e.what());
    }
    // Runtime permissions exist on phones only; on the desktop every one of permissionStr counts
    // as granted, so there is nothing to ask for.
    ServerTimeTool::Set(std::floor(platform::ActiveClock().UnixTime()));
}

void FunctionDefine::OnChargeSucc(const NetWork::Commodity& commodity) {
    if (!chargeSuccessCallBackParams1.Empty())
        chargeSuccessCallBackParams1.Raise(commodity);
}

void FunctionDefine::OnChargeFailed(const NetWork::Commodity& commodity, int, const std::string&, bool) {
    DebugLog::Log("OnChargeFailed commondity id = " + std::to_string(commodity.id));
    if (!chargeFailCallBackParams1.Empty())
        chargeFailCallBackParams1.Raise(commodity);
}
