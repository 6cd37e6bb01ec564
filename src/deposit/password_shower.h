#pragma once
// The show/hide toggle of a password field: the buttons "OnShowPSW" and "OnHidePSW" under the
// field's element. Showing puts the text in plain and offers the hide button; hiding masks it
// and offers the show button. A new toggle starts masked.
#include "platform/game_object.h"
#include "platform/ui.h"

class PasswordShower {
public:
    explicit PasswordShower(platform::GameObject* element);
    explicit PasswordShower(platform::InputField* input);
    ~PasswordShower();
    PasswordShower(const PasswordShower&) = delete;
    PasswordShower& operator=(const PasswordShower&) = delete;

    platform::Ref<platform::InputField> inputField;
    platform::Ref<platform::Button> btnShow;
    platform::Ref<platform::Button> btnHide;

    void OnShowPSW();
    void OnHidePSW();
    bool Masked() const;

private:
    void Bind(platform::GameObject* element);
};
