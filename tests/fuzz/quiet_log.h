#pragma once
// Fuzz targets run millions of inputs: the game's log lines would drown the fuzzer's own.
#include "platform/log.h"

inline void QuietLog() {
    static const bool once = [] {
        platform::SetLogSink([](platform::LogLevel, std::string_view, void*) {}, nullptr);
        return true;
    }();
    (void)once;
}
