#pragma once
// The unqualified class name of T ("ObjectPool"), as objects made for singletons are named.
#include <string>
#include <string_view>

template <class T> std::string TypeName() {
    std::string_view f = __PRETTY_FUNCTION__; // "... [with T = Name; ...]"
    auto start = f.find("T = ");
    if (start == std::string_view::npos)
        return "Object";
    start += 4;
    auto end = f.find_first_of(";]", start);
    std::string_view name = f.substr(start, end - start);
    if (auto colon = name.rfind("::"); colon != std::string_view::npos)
        name = name.substr(colon + 2);
    return std::string(name);
}
