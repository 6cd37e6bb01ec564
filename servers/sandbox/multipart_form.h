#pragma once
// multipart/form-data bodies split into their fields, for the game server's form posts (the
// client sends files that way). Only the field name, whether it is a file, and the content are
// kept; at most kMaxMultipartParts fields.
#include <string>
#include <string_view>
#include <vector>

#include "wire_request.h"

constexpr std::size_t kMaxMultipartParts = 256;

// The boundary parameter of a multipart Content-Type ("" when there is none or it is unusable).
std::string MultipartBoundary(std::string_view contentType);
// False (with the reason in error) for a body that is not a well-formed form with that boundary.
bool ParseMultipartForm(std::string_view body, std::string_view boundary, std::vector<IncomingPart>& parts,
                        std::string& error);
