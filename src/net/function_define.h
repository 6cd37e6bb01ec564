#pragma once
// The deployment settings of both server clients and the hub through which the outcome of a
// real-money charge reaches the rest of the game. It lives for the whole run; on creation it
// reads the settings, asks for the device permissions the clients like to have (nothing to ask
// for on the desktop) and seeds the server clock with the device clock, so request time stamps
// have a value before any server time is known.
#include <cstddef>
#include <string>
#include <vector>

#include "foundation/instance_mono_base.h"
#include "net/callback_def.h"
#include "net/commodity.h"
#include "net/service_settings.h"

class FunctionDefine : public InstanceMonoBase<FunctionDefine> {
public:
    // Fixed for the run once read (the keys and the secret are never logged).
    std::string payCenterUrl;
    std::string payCenterAppKey;
    std::string payCenterAppSecret;
    bool isOpenMessageEncrypt = false;
    std::string messageEncryptKey;
    std::string authKey;
    std::string buildCode;
    bool isPayCenter = false;
    std::string serverEmail;
    std::size_t maxAnswerBytes = 8u << 20; // longest answer body either client takes
    CallbackDef::OnCallBackParams1_Commodity chargeSuccessCallBackParams1;
    CallbackDef::OnCallBackParams1_Commodity chargeFailCallBackParams1;

    static inline const std::vector<std::string> permissionStr = {"android.permission.READ_PHONE_STATE",
                                                                  "android.permission.ACCESS_NETWORK_STATE"};

    // Tells the success listeners, when there are any.
    void OnChargeSucc(const NetWork::Commodity& commodity);
    // Logs the pack's id and tells the failure listeners, when there are any. The error code,
    // message and flag are taken for the callers' sake and not used.
    void OnChargeFailed(const NetWork::Commodity& commodity, int errorCode, const std::string& errorMsg,
                        bool isCallBack);

    void Apply(const ServiceSettings& settings);
    // settings.json of the content folder in the services.
    static std::string SettingsPath();

protected:
    void _Awake() override;
};
