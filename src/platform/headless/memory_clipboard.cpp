#include "platform/clipboard.h"

namespace platform {

bool MemoryClipboard::SetText(const std::string& value, std::string* /*error*/) {
    text = value;
    return true;
}

std::optional<std::string> MemoryClipboard::GetText(std::string* error) {
    // An empty clipboard and one holding an empty text read alike, as on a desktop.
    if (!text || text->empty()) {
        if (error)
            *error = "the clipboard holds no text";
        return std::nullopt;
    }
    return text;
}

} // namespace platform
