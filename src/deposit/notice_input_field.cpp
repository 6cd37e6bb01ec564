/*
 * Backs one validated text field: it hooks a platform input, filters each typed character,
 * reformats card numbers and expiry dates after an edit, and judges the text on request. Init
 * binds the input and the notice panel, and the mode it stores then steers both the filter and the
 * formatting. An edit runs through OnValueChanged, which clears the notice before any formatter
 * rewrites the text. The checks read the current text through Value and end in Verdict, which sets
 * the mark and returns the result. Without an input the field reads as empty and its setters do
 * nothing.
 */
#include "deposit/notice_input_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "deposit/credit_card.h"
#include "deposit/helper_funcs_chars.h"
#include "platform/clock.h"
#include "platform/datetime.h"

namespace {

// False for an empty string as well, so a date with nothing on one side of its '/' fails here. It
// also keeps signs away from from_chars, which would read "-1" as a number.
bool AllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

NoticeInputField::NoticeInputField(platform::GameObject* element, std::string_view title, NIFType mode)
    : BaseCell(element) {
    temp_value.clear();
    // An empty title leaves the text already in the layout as it is.
    if (element && !title.empty())
        if (platform::GameObject* t = element->Find("Title"))
            if (platform::Text* label = t->GetComponent<platform::Text>())
                label->SetText(title);
    Init(mode);
}

NoticeInputField::~NoticeInputField() {
    // The subscription and the filter both hold this object's address, so they must be unhooked
    // while the input still exists; otherwise the next keystroke would call into a destroyed
    // field.
    if (platform::InputField* f = inputField.get()) {
        f->onValueChanged.UnsubscribeAll(this);
        f->onValidateInput = nullptr;
    }
}

void NoticeInputField::Init(NIFType mode) {
    InputClearNotice = true;
    platform::GameObject* element = obj.get();
    inputField = element ? element->GetComponent<platform::InputField>() : nullptr;
    if (platform::InputField* f = inputField.get()) {
        // Drops every listener of the input, not just this field's own, so calling Init again
        // never formats an edit twice. Other code that wants to listen must subscribe after Init.
        f->onValueChanged.Clear();
        f->onValueChanged.Subscribe(this, [this](const std::string& text) { OnValueChanged(text); });
    }
    noticePanel.reset();
    if (platform::GameObject* notice = element ? element->Find("Notice") : nullptr) {
        noticePanel = std::make_unique<NoticePanel>(notice);
        noticePanel->Clear();
    }
    // Mode has to be stored before InitMode runs, because InitMode chooses the filter by it.
    Mode = mode;
    InitMode();
}

// Returns the character to insert, or '\0' to refuse it. E-mail letters are folded to lower case
// ('A' becomes 'a') and invite codes to upper case ('a' becomes 'A'). The text typed so far
// matters only to the two cash modes, which allow a single '.'.
char NoticeInputField::Filter(const std::string& text, char c) const {
    using namespace HelperFuncs;
    switch (Mode) {
    case NIFType::Email:
        if (!IsEmailChar(c))
            return '\0';
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    case NIFType::CardNumber:
        return IsCardNumberChar(c) ? c : '\0';
    case NIFType::CreditDate:
        return IsCardDateChar(c) ? c : '\0';
    case NIFType::EnName:
        return IsEnNameChar(c) ? c : '\0';
    case NIFType::CVC:
    case NIFType::Numbers:
        return IsNumberChar(c) ? c : '\0';
    case NIFType::Cash:
        return IsCashChar(text, c) ? c : '\0';
    case NIFType::CashNoMark:
        return IsCashCharNoMark(text, c) ? c : '\0';
    case NIFType::InviteCode:
        if (!IsLetterNumberChar(c))
            return '\0';
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    case NIFType::PhoneNumber:
        return IsPhoneNumberChar(c) ? c : '\0';
    case NIFType::ZipCode:
        return IsLetterNumberChar(c) ? c : '\0';
    case NIFType::CountryCode:
        return IsCountryCodeChar(c) ? c : '\0';
    case NIFType::State:
        return IsStateChar(c) ? c : '\0';
    case NIFType::City:
        return IsCityChar(c) ? c : '\0';
    default:
        return c;
    }
}

void NoticeInputField::InitMode() {
    platform::InputField* f = inputField.get();
    if (!f)
        return;
    // Removes the filter of an earlier mode first, since the modes that just break below install
    // none and would otherwise keep it.
    f->onValidateInput = nullptr;
    switch (Mode) {
    case NIFType::Null:
    case NIFType::MMDDYYYY:
    case NIFType::Password:
        break;
    case NIFType::ZipCodeUS:
        f->contentType = platform::ContentType::IntegerNumber;
        f->characterLimit = 5;
        break;
    default:
        f->onValidateInput = [this](const std::string& text, int, char c) { return Filter(text, c); };
        break;
    }
}

// The formatters write their result straight into the input's text. Going through SetText would
// tell the listeners and enter this method again.
void NoticeInputField::OnValueChanged(const std::string& text) {
    if (InputClearNotice)
        ClearNotice();
    switch (Mode) {
    case NIFType::CardNumber:
        UpdateCardNumber(text);
        break;
    case NIFType::CreditDate:
        UpdateCardDate7Len(text);
        break;
    default:
        break;
    }
}

const std::string& NoticeInputField::Value() const {
    // Static so that the returned reference stays valid when there is no input.
    static const std::string kEmpty;
    const platform::InputField* f = inputField.get();
    return f ? f->text : kEmpty;
}

void NoticeInputField::Value(std::string_view text) {
    if (platform::InputField* f = inputField.get())
        f->SetText(text);
}

void NoticeInputField::ValueNoNotify(std::string_view text) {
    if (platform::InputField* f = inputField.get()) {
        f->text.assign(text);
        f->caretPosition = static_cast<int>(f->text.size());
    }
}

// Stores the text without telling the listeners. The caret is clamped because the caller works it
// out from the change in length: "1234" with the caret at 4 becomes "1234 ", giving 4 + 5 - 4 = 5.
void NoticeInputField::SetTextKeepCaret(const std::string& text, int caret) {
    if (platform::InputField* f = inputField.get()) {
        f->text = text;
        f->caretPosition = std::clamp(caret, 0, static_cast<int>(f->text.size()));
    }
}

int NoticeInputField::LimitLength() const {
    const platform::InputField* f = inputField.get();
    return f ? f->characterLimit : 0;
}

void NoticeInputField::LimitLength(int limit) {
    if (platform::InputField* f = inputField.get())
        f->characterLimit = std::max(0, limit);
}

bool NoticeInputField::ReadOnly() const {
    const platform::InputField* f = inputField.get();
    return f && f->readOnly;
}

void NoticeInputField::ReadOnly(bool on) {
    if (platform::InputField* f = inputField.get())
        f->readOnly = on;
}

std::string NoticeInputField::ToCardNumber() const {
    std::string digits;
    for (char c : Value())
        if (c != ' ')
            digits += c;
    return digits;
}

std::string NoticeInputField::Base64Number() const {
    return CreditCard::Encrypt(ToCardNumber());
}

bool NoticeInputField::CheckModeValue() {
    switch (Mode) {
    case NIFType::EnName:
        // Passing false holds back only the right mark; a failure still shows the wrong mark with
        // its message.
        return CheckFirstName(false);
    case NIFType::Email:
        return CheckEmail(false);
    default:
        return false;
    }
}

void NoticeInputField::SetW(std::string_view text) {
    if (noticePanel)
        noticePanel->SetW(text);
}

void NoticeInputField::SetR(std::string_view text) {
    if (noticePanel)
        noticePanel->SetR(text);
}

void NoticeInputField::ClearNotice() {
    if (noticePanel)
        noticePanel->Clear();
}

// A failure shows its message whatever showR says. A pass without showR leaves the panel
// untouched, so an earlier wrong mark stays until an edit or ClearNotice removes it.
bool NoticeInputField::Verdict(bool ok, bool showR, std::string_view message) {
    if (!ok)
        SetW(message);
    else if (showR)
        SetR("");
    return ok;
}

bool NoticeInputField::NotEmpty(bool showR, std::string_view message) {
    return Verdict(!Value().empty(), showR, message);
}

platform::LocalDateTime NoticeInputField::Today() {
    // Worked out again only when the clock has moved to another hour: the form checks the
    // expiry every frame, and the calendar look-up is the dearest step of it.
    static double cachedHour = -1;
    static platform::LocalDateTime cached;
    const double hour = std::floor(platform::ActiveClock().UnixTime() / 3600.0);
    if (hour != cachedHour) {
        cachedHour = hour;
        // Converts the start of the hour, so the result stands still for up to an hour. The
        // callers take only the year and month from it.
        cached = platform::ToLocal(hour * 3600.0);
    }
    return cached;
}

int NoticeInputField::CurrentYear() {
    return Today().year;
}

bool NoticeInputField::CheckCardNumber(bool showR) {
    // Counts the characters that are not blanks, so "4111 1111 1111 1111" counts as 16 rather than
    // 19. Counting in place avoids building the string ToCardNumber returns, as this may run every
    // frame.
    int digits = 0;
    for (char c : Value())
        digits += c != ' ' ? 1 : 0;
    return Verdict(digits >= 14 && CreditCard::IsLuhnValid(Value()), showR, kMsgCardNumber);
}

bool NoticeInputField::CheckDateLen7(bool showR) {
    const std::string& text = Value();
    const std::size_t slash = text.find('/');
    // The order of the tests picks the message while the player types: "12/" gets the date
    // message, "12/2" and "12/202" the one about year digits, and only "12/25" or "12/2025" goes
    // on to the range tests.
    if (text.size() < 4 || slash == std::string::npos)
        return Verdict(false, showR, kMsgCardDate);
    if (text.size() != 5 && text.size() != 7)
        return Verdict(false, showR, kMsgYearDigits);
    // Both this view and the month's point into the field's own text, so that text must not change
    // before the check ends.
    const std::string_view yearText = std::string_view(text).substr(slash + 1);
    int year = 0;
    bool ok = AllDigits(yearText) && yearText.size() <= 4;
    if (ok) {
        std::from_chars(yearText.data(), yearText.data() + yearText.size(), year);
        // Two-digit years belong to this century: 27 becomes 2027.
        if (year < 100)
            year += 2000;
        ok = year >= CurrentYear() && year <= kLastYear;
    }
    if (!ok)
        return Verdict(false, showR, kMsgYear);
    // A card runs to the end of its month: month 00 is none, and a month gone by this year has
    // expired.
    const std::string_view monthText = std::string_view(text).substr(0, slash);
    int month = 0;
    if (AllDigits(monthText) && !monthText.empty())
        std::from_chars(monthText.data(), monthText.data() + monthText.size(), month);
    const platform::LocalDateTime today = Today();
    // The month matters only in the current year. In June 2027, 05/27 fails, while 06/27 and 01/28
    // pass.
    ok = month >= 1 && month <= 12 && (year > today.year || month >= today.month);
    return Verdict(ok, showR, kMsgCardDate);
}

bool NoticeInputField::CheckDateLen5(bool showR) {
    // Tests the shape alone: five or more characters with a '/' among them, such as "12/25". Month
    // and year ranges are tested in CheckDateLen7.
    const std::string& text = Value();
    return Verdict(text.size() >= 5 && text.find('/') != std::string::npos, showR, kMsgCardDate);
}

bool NoticeInputField::CheckCVC(bool showR) {
    // Three is a minimum, so a four-digit code passes too.
    return Verdict(Value().size() >= 3, showR, kMsgCVC);
}

bool NoticeInputField::CheckFirstName(bool showR) {
    return NotEmpty(showR, kMsgFirstName);
}

bool NoticeInputField::CheckLastName(bool showR) {
    return NotEmpty(showR, kMsgLastName);
}

bool NoticeInputField::CheckEmail(bool showR) {
    return Verdict(HelperFuncs::IsEmailString(Value()), showR, kMsgEmail);
}

bool NoticeInputField::CheckPassword(bool showR) {
    return Verdict(Value().size() >= 6, showR, kMsgPassword);
}

bool NoticeInputField::CheckInviteCode(bool showR) {
    return Verdict(Value().size() == 6, showR, kMsgInviteCode);
}

bool NoticeInputField::CheckCash(double) {
    return Verdict(Value().size() >= 2, false, kMsgCash);
}

bool NoticeInputField::CheckCashNoMark(double limit) {
    const std::string& text = Value();
    // Refuses an empty text, a leading '.' as in ".5", and a second '.' before any number is read.
    bool ok = !text.empty() && text[0] != '.' && std::count(text.begin(), text.end(), '.') <= 1;
    if (ok) {
        double amount = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // The number must use up the whole text, so "12a" fails although 12 could be read from it.
        // The limit itself is allowed: with a limit of 5, "5" passes and "4.99" fails.
        ok = ec == std::errc() && end == text.data() + text.size() && amount >= limit;
    }
    return Verdict(ok, false, kMsgCash);
}

// This check and those after it ask only for some text and differ in their message; the two
// country checks share one, as do the two zip code checks.
bool NoticeInputField::CheckCountry(bool showR) {
    return NotEmpty(showR, kMsgCountry);
}
bool NoticeInputField::CheckCountryCode(bool showR) {
    return NotEmpty(showR, kMsgCountry);
}
bool NoticeInputField::CheckProvince(bool showR) {
    return NotEmpty(showR, kMsgProvince);
}
bool NoticeInputField::CheckCity(bool showR) {
    return NotEmpty(showR, kMsgCity);
}
bool NoticeInputField::CheckAddress(bool showR) {
    return NotEmpty(showR, kMsgAddress);
}
bool NoticeInputField::CheckZipCode(bool showR) {
    return NotEmpty(showR, kMsgZipCode);
}
bool NoticeInputField::CheckZipCodeUS(bool showR) {
    return NotEmpty(showR, kMsgZipCode);
}
bool NoticeInputField::CheckBirthday(bool showR) {
    return NotEmpty(showR, kMsgBirthday);
}
bool NoticeInputField::CheckPhoneNumber(bool showR) {
    return NotEmpty(showR, kMsgPhoneNumber);
}
bool NoticeInputField::CheckDefault(bool showR) {
    return NotEmpty(showR, kMsgDefault);
}
