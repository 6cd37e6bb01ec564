// The formatting of card numbers and expiry dates while they are typed.
#include <algorithm>

#include "deposit/notice_input_field.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void NoticeInputField::UpdateCardNumber(const std::string& text) {
    platform::InputField* f = inputField.get();
    if (!f || text.empty())
        return;
    // Only when characters were added: deleting a digit leaves the groups as they stand, so the
    // player's Backspace never jumps about.
    if (static_cast<int>(text.size()) > lastLength) {
        const int caret = f->caretPosition;
        const int before = static_cast<int>(text.size());
        temp_value.clear();
        int inGroup = 0;
        for (char c : text) {
            if (c == ' ')
                continue;
            temp_value += c;
            if (++inGroup == 4) {
                temp_value += ' ';
                inGroup = 0;
            }
        }
        SetTextKeepCaret(temp_value, caret + static_cast<int>(temp_value.size()) - before);
    }
    lastLength = static_cast<int>(f->text.size());
}

void NoticeInputField::UpdateCardDate7Len(const std::string& text) {
    platform::InputField* f = inputField.get();
    if (!f)
        return;
    if (!text.empty()) {
        temp_value = text;
        std::string& s = temp_value;
        switch (s.size()) {
        case 1:
            if (s[0] == '/')
                s.clear();
            else if (s[0] >= '2' && s[0] <= '9')
                s = {'0', s[0], '/'};
            break;
        case 2:
            if (s[1] == '/') {
                if (s[0] == '0')
                    s.resize(1);
                else if (IsDigit(s[0]))
                    s = {'0', s[0], '/'};
            } else if (IsDigit(s[0]) && IsDigit(s[1]) && lastLength == 1) {
                // The second month digit was just typed: a month closes with '/', anything
                // from 13 on loses the digit.
                if ((s[0] - '0') * 10 + (s[1] - '0') < 13)
                    s += '/';
                else
                    s.resize(1);
            }
            break;
        case 3:
            if (s[2] != '/')
                s.insert(s.begin() + 2, '/');
            break;
        default:
            break;
        }
        ValueNoNotify(s);
    }
    lastLength = static_cast<int>(f->text.size());
}

void NoticeInputField::UpdateCardDate5Len(const std::string& text) {
    platform::InputField* f = inputField.get();
    if (!f)
        return;
    if (!text.empty()) {
        const int yy = CurrentYear() - 2000;
        const char decade = static_cast<char>('0' + std::clamp(yy / 10, 0, 9));
        temp_value = text;
        std::string& s = temp_value;
        switch (s.size()) {
        case 1:
        case 2: {
            // The month rules are those of the long form.
            const int keepLast = lastLength;
            UpdateCardDate7Len(text);
            lastLength = keepLast;
            s = f->text;
            break;
        }
        case 3:
            if (s[2] != '/') {
                // A first year digit before this decade cannot be a valid expiry.
                if (IsDigit(s[2]) && s[2] < decade)
                    s.resize(2);
                s.insert(s.begin() + 2, '/');
            }
            break;
        case 4:
            if (s[2] == '/' && IsDigit(s[3]) && s[3] < decade)
                s.resize(3);
            break;
        case 5:
            if (s[2] == '/' && IsDigit(s[3]) && IsDigit(s[4]) && (s[3] - '0') * 10 + (s[4] - '0') < yy)
                s.resize(4);
            break;
        default:
            break;
        }
        ValueNoNotify(s);
    }
    lastLength = static_cast<int>(f->text.size());
}
