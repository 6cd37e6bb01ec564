#pragma once
// Money, number and clock-style texts of the general utility functions. Numbers use "." and no
// grouping whatever the device's language.
#include <string>
#include <variant>

namespace HelperFuncs {

// Real money to the cent: the value cut to four decimals, then any remainder below the cent
// rounded up (9.99 stays 9.99, 1.2301 gives 1.24), shown without needless zeros: "10", "10.5",
// "10.05".
std::string AutoDoubleCash(double cash);
// One decimal when the decimal digits of cash's general text, read as a number, are at least
// minerror (the digits 25 of 1.25 read 25); otherwise none.
std::string AutoDoubleCash(double cash, double minerror);
// Two decimals with halves away from zero, then the needless zeros dropped as AutoDoubleCash does.
std::string AutoDoubleCash45(double cash);
// Whole values without decimals; otherwise the decimals of the general text, cut (not rounded) to
// two, with needless zeros dropped.
std::string AutoDoubleCashOld(double cash);
// One decimal (halves away from zero) when cash is not whole, none when it is.
std::string AutoDoubleCashEx(double cash);
// The amount AutoDoubleCash shows, as a number: cash rounded up to the cent.
double DoubleCashUp(double cash);

// A value of any of the kinds the currency texts are asked for.
using BoxedValue = std::variant<int, long long, double, std::string>;
// type 0: "$" and AutoDoubleCash of the value as a double; type 2: the value as an int and "%";
// other types: the value's own text. Reading a text that is not a number raises
// std::invalid_argument; an int out of range raises std::overflow_error.
std::string CurrencyToStringStart0(int type, const BoxedValue& value);
// As CurrencyToStringStart0 with the money type 1 and the percent type 3.
std::string CurrencyToStringStart1(int type, const BoxedValue& value);

// From -999 to 999 the plain number; otherwise one "," before the last three digits and nowhere
// else: 1234 -> "1,234", 1234567 -> "1234,567", -1000 -> "-1,000".
std::string NumberToDotNumber(int number);

// Clock-style texts. Every two-digit field is padded on the left with '0' to two characters and
// never cut; hours and minutes are not capped.
// "MM:SS" of a whole count of seconds: 125 -> "02:05", 3600 -> "60:00".
std::string SecondsToTimeString(int sec);
// "HH:MM:SS": 90000 -> "25:00:00".
std::string TimeSpanToIn24Hour(float ltime);
// "N Days" from two days on, "1 Day" or "1DayNh" during the second day, else as TimeSpanToIn24Hour.
std::string TimeSpanToDate(float ltime);
// "Nd:HH:MM:SS" from one day on, else as TimeSpanToIn24Hour.
std::string TimeSpanToFullDate(float ltime);

} // namespace HelperFuncs
