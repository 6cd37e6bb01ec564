#pragma once
// Number texts shared by the formatters. They always use "." as the decimal point and no digit
// grouping, whatever the device's language, so other code may split them at ".".
#include <cstddef>
#include <string>

// Room that WriteGeneral and WriteInteger need (no text of theirs is longer).
inline constexpr std::size_t kNumberTextMax = 32;

// The general form of a number: the shortest text that reads back as the same value using at most
// 15 significant digits (else the value rounded to 15 digits), without trailing zeros or a bare
// point (12.0 -> "12", 12.30 -> "12.3"), in exponent form from 1e15 up and below 1e-4 ("1E+15",
// "1.5E-05"). Not-a-number and the infinities read "NaN", "Infinity" and "-Infinity"; minus zero
// reads "0". Writes into out (at least kNumberTextMax chars, no NUL added) and returns the length.
std::size_t WriteGeneral(double value, char* out);
std::string FormatGeneral(double value);

// Decimal text of an integer into out (at least kNumberTextMax chars); returns the length.
std::size_t WriteInteger(long long value, char* out);

// value with exactly `decimals` decimals (0 to 15). The value is first taken to 15 significant
// digits, and that decimal form is rounded with halves away from zero, so 1.005 gives "1.01" and
// 2.5 with none gives "3". A result of zero never carries a minus sign.
std::string FormatFixed(double value, int decimals);
