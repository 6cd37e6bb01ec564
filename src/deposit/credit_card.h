#pragma once
// Card-number helpers: the Luhn check, the brand of a number by its first digits, and the
// scrambled Base64 form the card number can travel in.
#include <array>
#include <string>
#include <string_view>

class CreditCard {
public:
    // Well-known public test numbers of the card networks (13 to 16 digits), for the form's
    // developers and tests; none of them can be charged.
    static const std::array<std::string_view, 35> TestCardNums;

    // Digits from the right, every second one doubled (less 9 above 9); valid when the sum is a
    // multiple of 10. The empty text counts as valid. Characters other than digits are skipped.
    static bool IsLuhnValid(std::string_view number);
    // "Visa", "Master", "Maestro", "JCB", "Unionpay", "Discover", "Gasoline" or "".
    static std::string_view GetBINName(std::string_view number);
    // 0 Visa, 1 a number starting 5, 2 one starting 37; -1 otherwise or when too short to tell.
    static int GetBINNameIdx(std::string_view number);
    // Base64 of the text's UTF-8 bytes with every symbol moved through a fixed permutation of
    // the alphabet (index i to (kPermA * i + kPermB) mod 64) and '=' written as '.'.
    static std::string Encrypt(std::string_view text);

    static constexpr int kPermA = 37; // odd, so the map is a permutation
    static constexpr int kPermB = 11;
};
