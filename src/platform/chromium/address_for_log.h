#pragma once
// Page addresses as they may appear in the log. A checkout address carries the order's keys,
// signatures and sometimes card data in its query, fragment or user part; the log keeps only the
// scheme, host and path.
#include <string>
#include <string_view>

namespace platform {

// "https://pay.example/checkout?sig=..#x" -> "https://pay.example/checkout". Addresses whose
// whole body is data (data:, javascript:, blob:) keep only their scheme and length.
std::string AddressForLog(std::string_view address);

} // namespace platform
