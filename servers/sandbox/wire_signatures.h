#pragma once
// The signed texts of the two servers' callers, rebuilt on the receiving side.
//
// Game server: the parameters sorted by key (byte order, ties in arrival order), "file" left
// out, joined as key=value with "&", followed by the signing key; the signature is the lowercase
// SHA-1 hex of that. In a GET, values under keys containing "picture" are signed with "&" written
// as "%26". The envelope signs "encrypted=E&timestamp=T" followed by the key.
//
// Payment centre: the parameters sorted by key, each written as Base64(key) Base64(value) "&",
// followed by the application secret; the signature is the lowercase MD5 hex of that.
#include <string>
#include <string_view>

#include "wire_request.h"

std::string GameServerSignedText(const WireRequest& req, std::string_view authKey);
std::string GameServerSignature(const WireRequest& req, std::string_view authKey);
std::string EnvelopeSignature(std::string_view encrypted, std::string_view timestamp,
                              std::string_view authKey);

std::string PayCenterSignedText(const WireRequest& req, std::string_view appSecret);
std::string PayCenterSignature(const WireRequest& req, std::string_view appSecret);

// Compares two digests in time that does not depend on where they differ.
bool SameDigest(std::string_view a, std::string_view b);
