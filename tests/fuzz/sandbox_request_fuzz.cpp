// kt-sandbox's reading of incoming calls. The first byte picks the method and the content type
// (a multipart body is split by the reader itself); the rest is the target, a line break, and
// the body. A call is read or refused with a reason, never anything else.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "quiet_log.h"
#include "wire_request.h"

namespace {
const char* const kTypes[] = {"application/x-www-form-urlencoded", "application/json",
                              "multipart/form-data; boundary=kt", "text/plain", ""};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietLog();
    FuzzInput in(data, size);
    const std::uint8_t selector = in.Byte();
    const std::string rest = in.Rest();
    IncomingRequest request;
    request.method = selector & 1 ? "GET" : "POST";
    request.contentType = kTypes[(selector >> 1) % std::size(kTypes)];
    const std::size_t line = rest.find('\n');
    request.target = rest.substr(0, line);
    if (line != std::string::npos)
        request.body = rest.substr(line + 1);
    const WireRequest read = ParseWireRequest(request);
    if (read.error.empty())
        (void)TargetPath(request.target);
    (void)ParseJsonBody(request.body);
    std::string decoded;
    (void)FormDecode(request.target, decoded);
    return 0;
}
