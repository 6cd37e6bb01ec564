/*
 * Each constructor hands its callback to HttpRequest, then sets the path and adds the level as
 * "kyc_level". The path text must equal a key in the response parser's table, since that lookup
 * picks the record the callback's caller can ask for.
 */
#include "net/kyc_requests.h"

namespace NetWork {

KYCTokenRequest::KYCTokenRequest(const std::string& kycLevel, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "kyc/token";
    AddParam("kyc_level", kycLevel);
}

KYCCompleteRequest::KYCCompleteRequest(const std::string& kycLevel, int authType, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "kyc/submit";
    AddParam("kyc_level", kycLevel);
    AddParam("kyc_type", authType);
}

KYCOptionalInfoRequest::KYCOptionalInfoRequest(const std::string& kycLevel, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "kyc/info";
    AddParam("kyc_level", kycLevel);
}

KYCOptionalGetRewardRequest::KYCOptionalGetRewardRequest(const std::string& kycLevel,
                                                         delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "kyc/reward";
    AddParam("kyc_level", kycLevel);
    // Of the five requests here, this one alone sets its own repeat and repeatSpace; the others
    // keep what HttpRequest gives them.
    repeat = 3;
    repeatSpace = 1.0f;
}

KYCStatusRequest::KYCStatusRequest(const std::string& kycLevel, delegate_OnResult callback)
    : HttpRequest(std::move(callback)) {
    api = "kyc/status";
    AddParam("kyc_level", kycLevel);
}

} // namespace NetWork
