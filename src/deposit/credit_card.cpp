/*
 * Checks card numbers, maps their leading digits to a brand and scrambles text through Base64. The
 * functions are static, share no mutable state and can be called in any order. The two brand
 * lookups are separate tables and don't agree on every prefix: 50 is Maestro by name but index 1,
 * like any other number starting with 5.
 */
#include "deposit/credit_card.h"

#include "foundation/crypto/base64.h"

const std::array<std::string_view, 35> CreditCard::TestCardNums = {
    "378282246310005",  "371449635398431",  "378734493671000",  "5610591081018250", "30569309025904",
    "38520000023237",   "6011111111111117", "6011000990139424", "3530111333300000", "3566002020360505",
    "5555555555554444", "5105105105105100", "4111111111111111", "4012888888881881", "4222222222222",
    "4242424242424242", "4000056655665556", "5200828282828210", "2223003122003222", "5454545454545454",
    "3056930009020004", "36227206271667",   "6555900000604105", "3566111111111113", "6200000000000005",
    "4000002500003155", "4000000000003220", "5500000000000004", "4007000000027",    "4012888818888",
    "5424000000000015", "6011000000000012", "370000000000002",  "30000000000004",   "3088000000000017",
};

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'A' gives 0, 'a' 26, '0' 52. A character outside the alphabet gives -1,
// which must not reach the permutation in Encrypt.
int SymbolIndex(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

} // namespace

bool CreditCard::IsLuhnValid(std::string_view number) {
    int sum = 0;
    bool twice = false;
    for (auto it = number.rbegin(); it != number.rend(); ++it) {
        // A skipped character leaves the doubling turn as it was, so blanks between digit groups
        // don't change the result.
        if (*it < '0' || *it > '9')
            continue;
        int d = *it - '0';
        if (twice) {
            // Doubling 7 gives 14, and 14 - 9 = 5 equals its digit sum 1 + 4. For "18" the total
            // is 8 + 2 = 10, so it passes.
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        sum += d;
        twice = !twice;
    }
    return sum % 10 == 0;
}

std::string_view CreditCard::GetBINName(std::string_view number) {
    if (number.size() >= 2) {
        const int two = (number[0] - '0') * 10 + (number[1] - '0');
        if (number[0] >= '0' && number[0] <= '9' && number[1] >= '0' && number[1] <= '9') {
            if (two == 50 || two == 58 || two == 63 || two == 67)
                return "Maestro";
            if (two >= 51 && two <= 55)
                return "Master";
            if (two == 35)
                return "JCB";
            if (two == 37)
                return "Master";
            // 62, 63 and 67 must be matched before the switch, where a leading 6 means Discover.
            if (two == 62)
                return "Unionpay";
        }
    }
    if (number.empty())
        return "";
    switch (number[0]) {
    case '4':
        return "Visa";
    case '6':
        return "Discover";
    case '7':
        return "Gasoline";
    default:
        return ""; // '5' outside 50-55 and 58 among them
    }
}

int CreditCard::GetBINNameIdx(std::string_view number) {
    if (number.size() < 2)
        return -1;
    if (number.starts_with("37"))
        return 2;
    if (number[0] == '5')
        return 1;
    if (number[0] == '4')
        return 0;
    return -1;
}

std::string CreditCard::Encrypt(std::string_view text) {
    std::string out = Base64Encode(text);
    for (char& c : out) {
        // Padding has no index; passing its -1 through the formula would give a negative array
        // position.
        if (c == '=') {
            c = '.';
            continue;
        }
        const int i = SymbolIndex(c);
        // For 'C', index 2: 37 * 2 + 11 = 85, 85 mod 64 = 21, which is 'V'.
        c = kAlphabet[static_cast<std::size_t>((kPermA * i + kPermB) % 64)];
    }
    return out;
}
