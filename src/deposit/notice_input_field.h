#pragma once
// A validated text field: the platform input of a layout element, with the notice panel under
// it (child "Notice") and its title (child "Title"). The mode picks the characters the field
// takes, the formatting while typing (card numbers in groups of four, expiry dates with their
// '/') and the checks. A failing check shows the wrong mark with its message; a passing check
// asked to show it shows the right mark.
//
// The checks and the formatting allocate nothing once the field's text has grown to its size,
// so the card form can check its six fields every frame.
#include <memory>
#include <string>
#include <string_view>

#include "platform/datetime.h"

#include "deposit/base_cell.h"
#include "deposit/nif_type.h"
#include "deposit/notice_panel.h"
#include "platform/ui.h"

class NoticeInputField : public BaseCell {
public:
    // Messages of the checks.
    static constexpr std::string_view kMsgCardNumber = "Please enter the correct credit card number";
    static constexpr std::string_view kMsgCardDate = "Please enter the correct credit card date";
    static constexpr std::string_view kMsgYearDigits = "Please enter 2 or 4 digit year";
    static constexpr std::string_view kMsgYear = "Please enter the correct year";
    static constexpr std::string_view kMsgCVC = "Please enter the correct credit card CVC";
    static constexpr std::string_view kMsgFirstName = "Please enter the correct First Name";
    static constexpr std::string_view kMsgLastName = "Please enter the correct Last Name";
    static constexpr std::string_view kMsgEmail = "Email format is not correct";
    static constexpr std::string_view kMsgPassword = "Password format is not correct";
    static constexpr std::string_view kMsgInviteCode = "Code format is not correct";
    static constexpr std::string_view kMsgCash = "Please enter the correct amount!";
    static constexpr std::string_view kMsgCountry = "Please enter the correct country!";
    static constexpr std::string_view kMsgProvince = "Please enter the correct province/state!";
    static constexpr std::string_view kMsgCity = "Please enter the correct town/city!";
    static constexpr std::string_view kMsgAddress = "Please enter correct address!";
    static constexpr std::string_view kMsgZipCode = "Please enter the correct zip code!";
    static constexpr std::string_view kMsgBirthday = "Please enter correct birthday!";
    static constexpr std::string_view kMsgPhoneNumber = "Please enter correct phone number!";
    static constexpr std::string_view kMsgDefault = "Please enter correct format!";

    // The last year an expiry date may name.
    static constexpr int kLastYear = 2099;

    NoticeInputField(platform::GameObject* element, std::string_view title, NIFType mode);
    ~NoticeInputField() override;

    platform::Ref<platform::InputField> inputField;
    std::unique_ptr<NoticePanel> noticePanel; // null when the element has no "Notice"
    NIFType Mode = NIFType::Null;
    int lastLength = 0;
    bool AlwaysCheckError = false;
    bool InputClearNotice = true;
    std::string temp_value; // formatting scratch

    // Takes the element's input, listens to its edits, finds the notice panel and applies mode.
    void Init(NIFType mode);
    // Sets the input's character filter (and, for US zip codes, its content type) for Mode.
    void InitMode();
    // After every edit: clears the notice when asked to, then formats by mode.
    void OnValueChanged(const std::string& text);

    void UpdateCardNumber(const std::string& text);
    void UpdateCardDate7Len(const std::string& text);
    void UpdateCardDate5Len(const std::string& text);

    const std::string& Value() const;
    // Replaces the text and tells the listeners (the formatting runs).
    void Value(std::string_view text);
    // Replaces the text without telling anyone; the caret goes to the end.
    void ValueNoNotify(std::string_view text);
    int LimitLength() const;
    void LimitLength(int limit); // below 0 counts as 0 (no limit)
    bool ReadOnly() const;
    void ReadOnly(bool on);
    // The text without blanks (a card number's digits).
    std::string ToCardNumber() const;
    // The card number's digits in the scrambled Base64 form.
    std::string Base64Number() const;
    // The check of the name and e-mail modes without marks; false for the other modes.
    bool CheckModeValue();

    bool CheckCardNumber(bool showR = false);
    bool CheckDateLen7(bool showR = false);
    bool CheckDateLen5(bool showR = false);
    bool CheckCVC(bool showR = false);
    bool CheckFirstName(bool showR = false);
    bool CheckLastName(bool showR = false);
    bool CheckEmail(bool showR = false);
    bool CheckPassword(bool showR = false);
    bool CheckInviteCode(bool showR = false);
    bool CheckCash(double limit);
    bool CheckCashNoMark(double limit);
    bool CheckCountry(bool showR = false);
    bool CheckCountryCode(bool showR = false);
    bool CheckProvince(bool showR = false);
    bool CheckCity(bool showR = false);
    bool CheckAddress(bool showR = false);
    bool CheckZipCode(bool showR = false);
    bool CheckZipCodeUS(bool showR = false);
    bool CheckBirthday(bool showR = false);
    bool CheckPhoneNumber(bool showR = false);
    bool CheckDefault(bool showR = false);

    void SetW(std::string_view text);
    void SetR(std::string_view text);
    void ClearNotice();

    // The local date of the game's clock, and its year.
    static platform::LocalDateTime Today();
    static int CurrentYear();

private:
    bool Verdict(bool ok, bool showR, std::string_view message);
    bool NotEmpty(bool showR, std::string_view message);
    char Filter(const std::string& text, char c) const;
    void SetTextKeepCaret(const std::string& text, int caret);
};
