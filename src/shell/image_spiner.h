#pragma once
// Turns its own picture steadily: speed degrees a second, negative clockwise.
#include "platform/behaviour.h"

namespace platform {
class GameObject;
}

class ImageSpiner : public platform::Behaviour {
public:
    float speed = -200.0f;
    platform::GameObject* rtf = nullptr; // its own rectangle; set on Awake

    void Awake() override;
    void Update(float dt) override;
};
