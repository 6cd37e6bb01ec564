#pragma once
// The sale dialog: who is sold and what it brings, half the hire price for nothing or the full
// price for watching an advert.
#include <functional>

#include "platform/behaviour.h"

namespace platform {
class GameObject;
class Image;
class Text;
} // namespace platform

struct ManagerProfile;

class SellManagerPopup : public platform::Behaviour {
public:
    static inline SellManagerPopup* instance = nullptr;

    std::function<void()> onSellHalf;
    std::function<void()> onSellFull;
    platform::Text* price = nullptr;
    platform::Text* duration = nullptr;
    platform::Text* effective = nullptr;
    platform::Text* experience = nullptr;
    platform::Image* skillIamge = nullptr;
    platform::Image* avatarImage = nullptr;
    platform::GameObject* popup = nullptr;
    // The advert offer; hidden for a manager hired for nothing, where it would pay nothing.
    platform::GameObject* sellFullButton = nullptr;

    void Show(const ManagerProfile& profile, std::function<void()> sellHalf, std::function<void()> sellFull);
    // value true: full price, after an advert.
    void Sell(bool value);
    void Cancel();

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this)
            instance = nullptr;
    }
};
