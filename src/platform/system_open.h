#pragma once
// The build's own way of opening an address (OpenUrl's default, after its checks): xdg-open on
// the desktop (xdg_open.cpp), a new tab in the browser build (web/tab_open.cpp).
#include <string>

namespace platform {

// True when the address was handed on.
bool SystemOpenUrl(const std::string& url);

} // namespace platform
