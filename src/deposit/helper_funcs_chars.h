#pragma once
// The character tests the validated fields filter typed characters with, and the e-mail tests.
// Letters are the ASCII letters only, digits '0' to '9'.
#include <string_view>

namespace HelperFuncs {

bool IsNumberChar(char c);
bool IsLetterNumberChar(char c);
bool IsAccountChar(char c);
bool IsEnNameChar(char c);
bool IsCountryCodeChar(char c);
bool IsLetterNameChar(char c);  // letters, digits, ' ', '_', '.'
bool IsEmailChar(char c);       // letters, digits, '.', '@', '_', '-'
bool IsPhoneNumberChar(char c); // digits, '+'
bool IsCardNumberChar(char c);  // digits, ' '
bool IsCardDateChar(char c);    // digits, '/'
bool IsCreditDateChar(char c);
bool IsStateChar(char c); // letters, ' '
bool IsCityChar(char c);
// Digits; '.' only while text has none; '$' only while text has none.
bool IsCashChar(std::string_view text, char c);
// Digits; '.' only while text has none.
bool IsCashCharNoMark(std::string_view text, char c);
// Every character but the ones that break file names and the punctuation of two fixed lists.
bool IsValidChar(char32_t c);
// The CJK unified ideographs, 0x4E00 to 0x9FFF.
bool IsChineseLetter(int code);

// Lower-cased, then: one or more of letters, digits, '-', '_', '.'; '@'; a domain of a label of
// letters and digits, '.', a suffix of 2 or 3 letters and optionally '.' and 2 more letters.
// Allocates nothing.
bool IsEmailString(std::string_view email);
// The looser older test: one '@' with text on both sides, a '.' after it that is neither right
// after the '@' nor last, no '_' or '-' in the part after the last '.', no "..".
bool IsEmailStringOld(std::string_view email);

} // namespace HelperFuncs
