// kt-sandbox's reading of incoming calls. The first byte picks the method and the content type;
// the rest is the target, a line break, and the body. A call is read or refused with a reason,
// never anything else.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "quiet_log.h"
#include "wire_request.h"

namespace {
const char* const kTypes[] = {"application/x-www-form-urlencoded", "application/json", "multipart/form-data",
                              "text/plain", ""};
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
    if (selector & 0x80) {
        // The multipart fields as the HTTP layer hands them over: "name=content" per line.
        std::size_t start = 0;
        while (start < request.body.size()) {
            std::size_t end = request.body.find('\n', start);
            if (end == std::string::npos)
                end = request.body.size();
            const std::string field = request.body.substr(start, end - start);
            const std::size_t eq = field.find('=');
            request.parts.push_back({field.substr(0, eq), eq == std::string::npos ? "" : field.substr(eq + 1),
                                     (selector & 0x40) != 0});
            start = end + 1;
        }
    }
    const WireRequest read = ParseWireRequest(request);
    if (read.error.empty())
        (void)TargetPath(request.target);
    (void)ParseJsonBody(request.body);
    std::string decoded;
    (void)FormDecode(request.target, decoded);
    return 0;
}
