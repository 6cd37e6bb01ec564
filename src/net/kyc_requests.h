#pragma once
// The identity-check calls of the game server ("kyc/...").
#include <string>

#include "net/http_request.h"

namespace NetWork {

// Answer: KYCTokenResponse.
class KYCTokenRequest : public HttpRequest {
public:
    KYCTokenRequest(const std::string& kycLevel, delegate_OnResult callback);
};

// Answer: KYCCompleteResponse.
class KYCCompleteRequest : public HttpRequest {
public:
    KYCCompleteRequest(const std::string& kycLevel, int authType, delegate_OnResult callback);
};

// Answer: KYCOptionalInfoResponse.
class KYCOptionalInfoRequest : public HttpRequest {
public:
    KYCOptionalInfoRequest(const std::string& kycLevel, delegate_OnResult callback);
};

// Answer: KYCOptionalGetRewardResponse.
class KYCOptionalGetRewardRequest : public HttpRequest {
public:
    KYCOptionalGetRewardRequest(const std::string& kycLevel, delegate_OnResult callback);
};

// Answer: KYCStatusResponse.
class KYCStatusRequest : public HttpRequest {
public:
    KYCStatusRequest(const std::string& kycLevel, delegate_OnResult callback);
};

} // namespace NetWork
