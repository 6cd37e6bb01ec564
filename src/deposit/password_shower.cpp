/*
 * Swaps two buttons and the input's content type together, with the content type itself as the one
 * record of whether the text is masked.
 */
#include "deposit/password_shower.h"

namespace {

platform::Button* ButtonAt(platform::GameObject* element, const char* name) {
    platform::GameObject* o = element ? element->Find(name) : nullptr;
    return o ? o->GetComponent<platform::Button>() : nullptr;
}

void Show(const platform::Ref<platform::Button>& b, bool on) {
    if (platform::Button* button = b.get())
        button->gameObject().SetActive(on);
}

} // namespace

PasswordShower::PasswordShower(platform::GameObject* element) {
    // The input has to be set before Bind, because Bind ends by masking it through OnHidePSW.
    inputField = element ? element->GetComponent<platform::InputField>() : nullptr;
    Bind(element);
}

PasswordShower::PasswordShower(platform::InputField* input) {
    inputField = input;
    Bind(input ? &input->gameObject() : nullptr);
}

// The click listeners capture this, so they must be gone before the object is; a button that no
// longer exists is skipped.
PasswordShower::~PasswordShower() {
    if (platform::Button* b = btnShow.get())
        b->onClick.UnsubscribeAll(this);
    if (platform::Button* b = btnHide.get())
        b->onClick.UnsubscribeAll(this);
}

void PasswordShower::Bind(platform::GameObject* element) {
    btnShow = ButtonAt(element, "OnShowPSW");
    btnHide = ButtonAt(element, "OnHidePSW");
    if (platform::Button* b = btnShow.get())
        b->AddListener(this, [this] { OnShowPSW(); });
    if (platform::Button* b = btnHide.get())
        b->AddListener(this, [this] { OnHidePSW(); });
    // Brings the buttons and the input to the same masked state, whatever the element was set to
    // before.
    OnHidePSW();
}

void PasswordShower::OnShowPSW() {
    Show(btnShow, false);
    Show(btnHide, true);
    if (platform::InputField* f = inputField.get())
        f->contentType = platform::ContentType::Standard;
}

void PasswordShower::OnHidePSW() {
    Show(btnShow, true);
    Show(btnHide, false);
    if (platform::InputField* f = inputField.get())
        f->contentType = platform::ContentType::Password;
}

// Without an input the answer is false, which then does not mean that text is shown in plain.
bool PasswordShower::Masked() const {
    const platform::InputField* f = inputField.get();
    return f && f->contentType == platform::ContentType::Password;
}
