/*
 * Decides which characters a field accepts and whether a whole text looks like an e-mail address.
 * The single-character tests are built from a few ASCII range checks that do not depend on the
 * locale, and several simply forward to another, so changing one can change its callers too. The
 * cash tests also need the text entered so far, while IsValidChar searches two fixed tables. No
 * function here keeps state.
 */
#include "deposit/helper_funcs_chars.h"

#include <algorithm>
#include <array>

namespace HelperFuncs {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
// Shifts 'A' to 'Z' by the distance between the two alphabets: 'C' is 67, and 67 - 65 + 97 gives
// 99, which is 'c'. Other characters pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsLowerLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// Characters a file name cannot hold: the double quote, '<', '>', '|', the control characters,
// ':', '*', '?', the backslash and '/'.
constexpr std::array<char32_t, 41> kInvalidPathChars = [] {
    // The three loops write 4 + 32 + 5 = 41 entries, exactly the array's size. A new character
    // needs a larger size, or the constant expression would write past the end and fail to
    // compile.
    std::array<char32_t, 41> a{};
    std::size_t n = 0;
    for (char32_t c : {U'"', U'<', U'>', U'|'})
        a[n++] = c;
    for (char32_t c = 0; c < 32; ++c)
        a[n++] = c;
    for (char32_t c : {U':', U'*', U'?', U'\\', U'/'})
        a[n++] = c;
    return a;
}();

// Blanks, line ends and punctuation that names and codes must not hold, with the ideographic
// full stop and the full-width comma (the comma is listed twice, as it always was).
constexpr std::array<char32_t, 34> kInvalidTextChars = {
    U' ', U'\r', U'\n', U'\'', U'"', U'~', U'`', U'!', U'@',      U'#',     U'$', U'%',
    U'^', U'&',  U'*',  U'(',  U')', U'+', U'=', U'>', U'<',      U'|',     U'{', U'}',
    U'/', U'\\', U':',  U';',  U',', U'?', U',', U'.', U'\u3002', U'\uFF0C'};

} // namespace

bool IsNumberChar(char c) {
    return IsDigit(c);
}
bool IsLetterNumberChar(char c) {
    return IsLetter(c) || IsDigit(c);
}
bool IsAccountChar(char c) {
    return IsLetterNumberChar(c);
}
bool IsEnNameChar(char c) {
    return IsLetter(c);
}
bool IsCountryCodeChar(char c) {
    return IsLetter(c);
}
bool IsLetterNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == ' ' || c == '_' || c == '.';
}
bool IsEmailChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '.' || c == '@' || c == '_' || c == '-';
}
bool IsPhoneNumberChar(char c) {
    return IsDigit(c) || c == '+';
}
bool IsCardNumberChar(char c) {
    return IsDigit(c) || c == ' ';
}
bool IsCardDateChar(char c) {
    return IsDigit(c) || c == '/';
}
bool IsCreditDateChar(char c) {
    return IsCardDateChar(c);
}
bool IsStateChar(char c) {
    return IsLetter(c) || c == ' ';
}
bool IsCityChar(char c) {
    return IsStateChar(c);
}

// With "$4.5" entered, another digit passes but a second '.' or '$' is refused. Only presence is
// tested, not where the mark stands.
bool IsCashChar(std::string_view text, char c) {
    if (IsDigit(c))
        return true;
    if (c == '.' || c == '$')
        return text.find(c) == std::string_view::npos;
    return false;
}

bool IsCashCharNoMark(std::string_view text, char c) {
    if (IsDigit(c))
        return true;
    return c == '.' && text.find('.') == std::string_view::npos;
}

// Takes whole code points, so the full-width comma is compared as one value and not as separate
// UTF-8 bytes.
bool IsValidChar(char32_t c) {
    return std::find(kInvalidPathChars.begin(), kInvalidPathChars.end(), c) == kInvalidPathChars.end() &&
           std::find(kInvalidTextChars.begin(), kInvalidTextChars.end(), c) == kInvalidTextChars.end();
}

bool IsChineseLetter(int code) {
    return code >= 0x4E00 && code <= 0x9FFF;
}

bool IsEmailString(std::string_view email) {
    const std::size_t at = email.find('@');
    if (at == std::string_view::npos || at == 0)
        return false;
    for (std::size_t i = 0; i < at; ++i) {
        const char c = Lower(email[i]);
        if (!(IsLowerLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == '.'))
            return false;
    }
    // The domain: label '.' suffix ['.' country], nothing else (no second '@', no hyphen).
    std::size_t parts = 0;
    // Both arrays are indexed by parts: 0 is the label, 1 the suffix, 2 the optional country.
    std::size_t lengths[3] = {0, 0, 0};
    bool lettersOnly[3] = {true, true, true};
    for (std::size_t i = at + 1; i < email.size(); ++i) {
        const char c = Lower(email[i]);
        if (c == '.') {
            // The count is raised and checked before it is used again, so a third '.' returns here
            // and index 3 is never reached.
            if (++parts > 2)
                return false;
            continue;
        }
        if (!IsLowerLetter(c) && !IsDigit(c))
            return false;
        ++lengths[parts];
        if (!IsLowerLetter(c))
            lettersOnly[parts] = false;
    }
    if (parts == 0 || lengths[0] == 0)
        return false;
    if (!lettersOnly[1] || lengths[1] < 2 || lengths[1] > 3)
        return false;
    return parts == 1 || (lettersOnly[2] && lengths[2] == 2);
}

bool IsEmailStringOld(std::string_view email) {
    if (email.find('@') == std::string_view::npos || email.find('.') == std::string_view::npos)
        return false;
    std::size_t pieces = 0;
    // Counts the non-empty pieces between '@' signs. The min turns "not found" into the end of the
    // text, which makes the last piece count and ends the loop.
    for (std::size_t i = 0; i < email.size();) {
        const std::size_t next = std::min(email.find('@', i), email.size());
        if (next > i)
            ++pieces;
        i = next + 1;
    }
    if (pieces != 2)
        return false;
    const std::size_t lastAt = email.rfind('@');
    const std::size_t lastDot = email.rfind('.');
    // A '.' was found above, so the text is not empty and size() - 1 cannot wrap round.
    if (lastDot == lastAt + 1 || lastDot == email.size() - 1)
        return false;
    const std::string_view suffix = email.substr(lastDot + 1);
    if (suffix.find('_') != std::string_view::npos || suffix.find('-') != std::string_view::npos)
        return false;
    return email.find("..") == std::string_view::npos;
}

} // namespace HelperFuncs
